// The alloy composition driven by a script: elements picked by index or typed symbol,
// percentages typed, valence answers, Add, Add Balance, Remove and Calculate.

#include "alloy/AlloyComposition.h"
#include "fuzz/FuzzSupport.h"

using namespace zerith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::SilentMessages messages;
    fuzz::ScriptedInputs inputs;
    AlloyComposition alloy(messages, inputs);
    const QStringList parts = fuzz::texts(data, size);
    // Each part: one command letter, then its argument.
    for (const QString &part : parts.mid(0, 64)) {
        if (part.isEmpty())
            continue;
        const QString argument = part.mid(1);
        switch (part[0].toLatin1()) {
        case 'e':
            alloy.selectElement(int(argument.size() * 7 % 112));
            break;
        case 's':
            alloy.setPickerText(argument);
            alloy.pickerLostFocus();
            break;
        case 'p':
            alloy.percentText = argument;
            break;
        case 'v':
            inputs.answers << argument;
            break;
        case 'a':
            alloy.add();
            break;
        case 'b':
            alloy.addBalance();
            break;
        case 'r':
            alloy.remove(argument.size() % 8, (argument.size() / 8) % 8);
            break;
        case 'c':
            alloy.calculate();
            break;
        case 'x':
            alloy.clearEntries();
            break;
        default:
            break;
        }
    }
    alloy.calculate();
    return 0;
}
