// Mivelo: a colour selector in one window.

#include "Form1.h"
#include "Pictures.h"
#include "Program.h"
#include "TApplication.h"

int main() {
    TApplication application(kProgramName, kDesktopFileName);
    application.SetIcon(MainIcon());
    TForm1 form;
    Form1 = &form;
    form.Show();
    const int code = application.Run();
    Form1 = nullptr;
    return code;
}
