// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "iconimages.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace {

// Converts icons to and from a block of raw pixels that needs no image decoder. LoadIcon tries
// UnpackIconImages on a resource and falls back to Qt's readers when that gives a null icon.
// Packing from a file decodes each image and passes the list to the other PackIconImages, whose
// output must match what UnpackIconImages walks through.
constexpr char Magic[8] = {'I', 'C', 'O', 'N', 'A', 'R', 'G', 'B'};

quint32 ReadWord(const uchar *At)
{
    return qFromLittleEndian<quint32>(At);
}

void AppendWord(QByteArray &Block, quint32 Value)
{
    const quint32 stored = qToLittleEndian(Value);
    Block.append(reinterpret_cast<const char *>(&stored), sizeof stored);
}

} // namespace

QIcon UnpackIconImages(const uchar *Data, qint64 Size)
{
    // 12 bytes are the 8 of Magic and the 4 of the count; testing the size first keeps memcmp
    // inside the data.
    if (Size < 12 || std::memcmp(Data, Magic, sizeof Magic) != 0)
        return {};
    const quint32 count = ReadWord(Data + 8);
    QIcon icon;
    qint64 at = 12;
    for (quint32 i = 0; i < count; ++i) {
        if (Size - at < 8)
            return {};
        const quint32 width = ReadWord(Data + at), height = ReadWord(Data + at + 4);
        at += 8;
        // Dividing avoids overflow, and the zero test before it protects the division. A 16 by 16
        // image needs 1024 bytes: 1024 / 4 / 16 = 16 passes, while 1023 gives 15 and is refused.
        if (width == 0 || height == 0 || width > 4096 || height > 4096 || (Size - at) / 4 / width < height)
            return {};
        // Kept in its own format, the pixmap shares the data, and the window
        // system takes it as it is. A big-endian machine holds its pixel
        // words the other way round: it gets a converted copy.
        QImage image;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            image = QImage(Data + at, int(width), int(height), int(width) * 4, QImage::Format_ARGB32);
        } else {
            image = QImage(int(width), int(height), QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y)
                qFromLittleEndian<quint32>(Data + at + qint64(y) * width * 4, width, image.scanLine(y));
        }
        icon.addPixmap(QPixmap::fromImage(std::move(image), Qt::NoFormatConversion));
        at += qint64(width) * height * 4;
    }
    return icon;
}

QIcon LoadIcon(const QString &Path)
{
    const QResource resource(Path);
    // The pixels are used where they lie, so they must be uncompressed and aligned for 32-bit
    // words.
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
        && reinterpret_cast<quintptr>(resource.data()) % 4 == 0) {
        const QIcon icon = UnpackIconImages(resource.data(), resource.size());
        if (!icon.isNull())
            return icon;
    }
    return QIcon(Path);
}

QByteArray PackIconImages(const QString &IconFile)
{
    QImageReader reader(IconFile);
    QList<QImage> images;
    do {
        QImage image = reader.read();
        // One unreadable image gives up the whole file, not just that image.
        if (image.isNull())
            return {};
        images << image.convertToFormat(QImage::Format_ARGB32);
    } while (reader.jumpToNextImage());
    return PackIconImages(images);
}

QByteArray PackIconImages(const QList<QImage> &Images, QSysInfo::Endian Memory)
{
    QByteArray block(Magic, sizeof Magic);
    AppendWord(block, quint32(Images.size()));
    for (const QImage &image : Images) {
        AppendWord(block, quint32(image.width()));
        AppendWord(block, quint32(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            // AppendWord expects a value in this machine's order, so words held in the other order
            // are swapped first.
            for (int x = 0; x < image.width(); ++x)
                AppendWord(block, Memory == QSysInfo::ByteOrder ? row[x] : qbswap(row[x]));
        }
    }
    return block;
}
