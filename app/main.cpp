#include "app/Form1.h"
#include "platform/Display.h"

#include <QApplication>

#include <cstdio>

// The command line is ignored entirely, Qt's own options included: every start
// begins from the same defaults. All windows are made here, on the main thread.
int main(int, char**)
{
    if (const std::optional<QString> reason = Zandrel::MissingDisplayReason()) {
        std::fprintf(stderr, "zandrel: %s\n", qUtf8Printable(*reason));
        return 1;
    }
    int argc = 1;
    char name[] = "zandrel";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    Zandrel::Form1 form;
    form.show();
    QApplication::exec();
    return 0;
}
