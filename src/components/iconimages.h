// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSysInfo>
#include <QString>

// An icon stored as its images already decoded, so that loading it needs no
// image reader: a header ("ICONARGB", then the image count as a 32-bit
// number), then for each image its width and height (32-bit numbers) and its
// pixels, 32-bit ARGB not premultiplied (as X11 takes window icons), row by
// row. Every number is little-endian, whatever machine writes or reads it (a
// cross build writes it on the build machine), and 4-byte aligned. The build
// writes it from the icon file with elipse-packicon.

// The icon in the resource at Path, stored as above (uncompressed), or else
// in any format Qt reads. On a little-endian machine the images point into
// the program's own data: nothing is decoded or copied.
QIcon LoadIcon(const QString &Path);

// The icon in a block stored as above, or a null icon when the block is not
// a whole one. The images may borrow Data: it must outlive the icon.
QIcon UnpackIconImages(const uchar *Data, qint64 Size);

// The pre-decoded form of every image in an icon file, or an empty array
// when the file cannot be read.
QByteArray PackIconImages(const QString &IconFile);

// The pre-decoded form of images in QImage::Format_ARGB32 whose pixel words
// lie in memory in the given byte order (the machine's own, unless a test
// plays a machine of the other order).
QByteArray PackIconImages(const QList<QImage> &Images, QSysInfo::Endian Memory = QSysInfo::ByteOrder);
