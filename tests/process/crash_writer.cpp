// Starts the app's store like the app does, then rewrites notes.json without pause, switching
// between two known contents, until it is killed. Prints "writing" once the loop begins.

#include "CrashWriterNotes.h"
#include "app/TodoApp.h"
#include "store/NotesStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TodoApp todoApp;
    todoApp.start();

    // The same atomic write path every change of the notes takes.
    NotesStore &notes = todoApp.notesStore();
    const QJsonArray small = CrashWriterNotes::notes(false);
    const QJsonArray large = CrashWriterNotes::notes(true);
    if (!notes.replaceAll(small))
        return 1;
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    while (notes.replaceAll(large) && notes.replaceAll(small)) { }
    return 1;
}
