// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

// The real main window, built from its layout and shown, with a count of
// its paints. The generator restarts from 0 once the first paint is over.

#include "random.h"
#include "sysutils.h"
#include "testapp.h"
#include "unit1.h"

#include <QSignalSpy>

#include <memory>

class ShownMainWindow
{
public:
    ShownMainWindow() : Form(std::make_unique<TForm1>())
    {
        Form->InitInheritedComponent();
        Paints = std::make_unique<QSignalSpy>(Form.get(), &TForm::OnPaint);
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get()))
            qFatal("the main window was never shown");
        QTRY_VERIFY_WITH_TIMEOUT(Paints->count() > 0, 5000);
        QTest::qWait(50);
        Paints->clear();
        RandSeed(0);
    }

    QStringList PanelTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Form->StatusBar1->Panels.Count(); ++i)
            texts << Form->StatusBar1->Panels[i]->Text();
        return texts;
    }

    std::unique_ptr<TForm1> Form;
    std::unique_ptr<QSignalSpy> Paints;
};
