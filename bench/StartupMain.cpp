// The program's own start-up (as in app/main.cpp), ending after the main window's first frame.

#include "Form1.h"
#include "Pictures.h"
#include "Program.h"
#include "QuitAfterFirstFrame.h"
#include "TApplication.h"

int main() {
    TApplication application(kProgramName, kDesktopFileName);
    application.SetIcon(MainIcon());
    TForm1 form;
    Form1 = &form;
    QuitAfterFirstFrame quit(form);
    form.Show();
    const int code = application.Run();
    Form1 = nullptr;
    return code;
}
