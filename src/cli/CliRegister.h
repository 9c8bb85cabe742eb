#pragma once

#include "base/Result.h"
#include "cli/CliArguments.h"
#include "register/ProbeRegister.h"

#include <iosfwd>
#include <memory>

namespace zerith {

// zerith-cli register SUBCOMMAND: the probe register from scripts (import, list, history,
// exclude and include, events, audit, conflicts, backup).
int registerCommand(const CliArguments &args, std::ostream &out, std::ostream &err);
QList<CliOptionHelp> registerHelp();
QStringList registerValueOptions();
QStringList registerFlags();

// The register named by --register (the user's default register without it), opened; a
// warning about where it is goes to `err`.
Result<std::unique_ptr<ProbeRegister>> openCliRegister(const CliArguments &args, std::ostream &err,
                                                       ProbeRegister::Opening opening);

} // namespace zerith
