// A stand-in for the assistant's chat window: X11 class "uos-ai-assistant", 700 x 500, with a
// chat input across the point 105 px above its bottom edge. Prints "ready" once the window is
// shown; when Return is pressed in the input it prints the input's text and quits.

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class ChatInput final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !(event->modifiers() & Qt::ShiftModifier)) {
            const QByteArray text = toPlainText().toUtf8();
            std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Qt names the window's X11 class after the application.
    QCoreApplication::setApplicationName(QStringLiteral("uos-ai-assistant"));
    QApplication app(argc, argv);

    QWidget window;
    window.resize(700, 500);
    ChatInput input(&window);
    input.setGeometry(20, 500 - 105 - 40, 660, 80);
    window.show();

    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &window, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        ready.stop();
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    ready.start(20);
    return QApplication::exec();
}
