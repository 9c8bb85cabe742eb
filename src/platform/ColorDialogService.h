#pragma once

#include <QtGlobal>

#include <optional>

namespace zerith {

// The colour dialog, without its custom-colour part. Colours are 24-bit values with red in
// the low byte (0x00BBGGRR); nothing when the user cancels.
class ColorDialogService
{
public:
    virtual ~ColorDialogService() = default;
    virtual std::optional<quint32> chooseColor(quint32 initial) = 0;
};

} // namespace zerith
