// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// Build tool: writes every image of an icon file, decoded, in the form
// LoadIcon reads without an image reader (see iconimages.h).
//   elipse-packicon ICON_FILE OUTPUT
#include "iconimages.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: elipse-packicon ICON_FILE OUTPUT\n");
        return 2;
    }
    const QByteArray block = PackIconImages(QString::fromLocal8Bit(argv[1]));
    if (block.isEmpty()) {
        std::fprintf(stderr, "elipse-packicon: cannot read the images of %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(block) != block.size()) {
        std::fprintf(stderr, "elipse-packicon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
