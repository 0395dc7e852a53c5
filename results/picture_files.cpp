/*
 * Renders the picture of one run off screen and returns the encoded file as bytes, drawing it with
 * picture::Draw in both cases. The PNG comes from a white RGB image at twice the canvas size. The
 * SVG uses the canvas itself as its size and view box.
 */
#include "picture_files.h"

#include <cerrno>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "picture.h"
#include "run_time_errors.h"

namespace {
// Image pixels per canvas unit: the 800 x 560 canvas becomes a 1600 x 1120 image.
constexpr int Png_scale = 2;
}

std::string Picture_png_bytes(const Run_record& run, int number)
{
    QImage image(static_cast<int>(picture::Canvas_width) * Png_scale,
                 static_cast<int>(picture::Canvas_height) * Png_scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block, so painting has ended before the image is encoded
        // below.
        QPainter painter(&image);
        picture::Draw(painter, QRectF(image.rect()), run, number);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding is reported as a File_error with EIO, the same code the SVG and PDF paths
    // use.
    if (!image.save(&buffer, "PNG")) throw platform::File_error(EIO);
    return buffer.data().toStdString();
}

std::string Picture_svg_bytes(const Run_record& run, int number)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The generator and its painter end inside this block, before the buffer's bytes are read
        // at the return.
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        const QSize size(static_cast<int>(picture::Canvas_width), static_cast<int>(picture::Canvas_height));
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Talvern \u2013 Grafik"));
        QPainter painter;
        if (!painter.begin(&generator)) throw platform::File_error(EIO);
        picture::Draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), run, number);
        painter.end();
    }
    return buffer.data().toStdString();
}
