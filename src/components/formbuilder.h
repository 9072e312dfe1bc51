// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "layoutreader.h"

class TForm;

// Builds a form from its layout tree: creates the children in stream order,
// sets each property by name as it comes, binds On... events to the form's
// handlers by name, binds the form's component fields by name, and finally
// tells every component that loading is over. Raises ELayoutError naming the
// line and the item for anything it cannot apply.
void BuildForm(TForm &Form, const LayoutObject &Root, const QString &Resource);
