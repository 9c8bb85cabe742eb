#pragma once

#include "cli/CliArguments.h"

#include <iosfwd>

namespace zerith {

// zerith-cli coupon: a fresh coupon worksheet in metric units, filled in option by option in
// the order given as a user would fill it (a unit switch converts what was typed before it),
// then calculated; prints the four results with their unit labels.
QStringList couponValueOptions();
QStringList couponFlags();
QList<CliOptionHelp> couponOptionHelp();
int couponCommand(const CliArguments &args, std::ostream &out, std::ostream &err);

// zerith-cli alloy: the LPR alloy worksheet, each SYMBOL=PERCENT added in order (a valence
// prompt answered from --valence), then calculated.
QStringList alloyValueOptions();
QStringList alloyFlags();
QList<CliOptionHelp> alloyOptionHelp();
int alloyCommand(const CliArguments &args, std::ostream &out, std::ostream &err);

} // namespace zerith
