// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "application.h"
#include "unit1.h"

int main(int argc, char *argv[])
{
    // 1. The runtime and the platform: the application object, the widget
    //    set and the quit request.
    const TApplicationScope application(argc, argv);

    // 2. Every form class must come with its layout resource.
    RequireDerivedFormResource = true;

    try {
        // 3. Finish set-up and load the application icon.
        Application->Initialize();
        // 4. Build the main window, hidden, from its layout resource.
        Application->CreateForm(Form1);
    } catch (const std::exception &error) {
        return Application->StartupFailed(error);
    }

    // 5. Show the main window and run the event loop until it closes.
    Application->Run();

    // 6. Leaving main frees the application's components, last created
    //    first.
    return 0;
}
