// Mivelo: a colour selector in one window.

#include "ColorState.h"
#include "Form1.h"
#include "TApplication.h"

int main() {
    TApplication application;
    TForm1 form;
    Form1 = &form;
    form.show();
    const int code = application.Run();
    Form1 = nullptr;
    return code;
}
