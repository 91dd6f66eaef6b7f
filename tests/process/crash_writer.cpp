// Starts the app's store like the app does, then rewrites notes.json without pause, switching
// between two known contents, until it is killed. Prints "writing" once the loop begins.

#include "CrashWriterNotes.h"
#include "TodoApp.h"
#include "store/StoreFiles.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TodoApp todoApp;
    todoApp.start();

    // The same atomic write path TodoApp::saveNotes() takes.
    StoreFiles files(todoApp.storagePath());
    const QJsonArray small = CrashWriterNotes::notes(false);
    const QJsonArray large = CrashWriterNotes::notes(true);
    if (!files.saveNotes(small))
        return 1;
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    while (files.saveNotes(large) && files.saveNotes(small)) { }
    return 1;
}
