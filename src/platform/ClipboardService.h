/*
 * Platform interface through which the program puts an image or text on the system clipboard.
 */
#pragma once

#include <QImage>
#include <QString>

namespace zerith {

// The system clipboard.
class ClipboardService
{
public:
    virtual ~ClipboardService() = default;
    virtual void setImage(const QImage &image) = 0;
    virtual void setText(const QString &text) = 0;
};

} // namespace zerith
