#pragma once
// The application object: starts Qt (platform/StartUp.h) under the program's name without handing
// it any command line, takes the program's title from the program file's name, tells the desktop
// the program's menu entry, carries the application icon, and runs the event loop until
// the main window closes, delivering keys and clicks in the order the user gave them also while a
// screen reader hears each key first. Qt's own texts (the edit boxes' standard menu) are in the
// user's language where Qt has a translation for it. Where no window system can be reached (no
// display, one that cannot be opened, an unknown platform) or its screen cannot be drawn on (too
// few bits per pixel), it ends the program with status 1 and one line on standard error that says
// what is missing.

#include <QApplication>
#include <QImage>
#include <QTranslator>
#include <memory>

class TApplication {
public:
    // programName is what Qt knows the program by (its argv[0]); desktopFileName names the
    // program's installed menu entry, without ".desktop".
    TApplication(const char* programName, const char* desktopFileName);
    ~TApplication();

    // The program's icon, shown for every window of it, from a picture.
    void SetIcon(const QImage& picture);

    // Runs the event loop until the last window closes; returns the exit code.
    int Run();

private:
    std::unique_ptr<QApplication> app_;
    QTranslator qtTexts_;
};

// The program's title from its file's path: the name without directory and extension, first
// letter upper case, the rest lower case.
QString TitleFromProgramPath(const QString& path);

// Applies the classic look that the controls are drawn in; used by the application and by tests.
void UseClassicStyle();
