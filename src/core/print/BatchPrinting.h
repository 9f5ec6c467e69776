// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/BatchFile.h"
#include "core/legend/Legend.h"
#include "core/print/CheckExtraItems.h"
#include "core/print/CheckPrinting.h"
#include "core/print/InstallationCheck.h"
#include "core/print/PrintPlacement.h"
#include "core/print/PrintSurface.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// What composing and printing a batch needs of the installation: the same inputs that Print uses
// for one check.
struct BatchInstallation {
    const PreferenceLines* lines{nullptr};
    const CheckFormSettings* settings{nullptr};
    LocaleFormat locale;
    const FontMeasurer* measurer{nullptr};
    PassphraseSource passphrase;
    const MachineIdentity* identity{nullptr};
    Bitmap signature; // what the signature item prints when "Use Signature" is on
    LegendSwitches switches;
    PrintPlacement placement;        // the offsets, paper and check position of every check
    CheckExtraItems extras;          // the layout's fixed texts and address items
    PayeeAddressLookup payeeAddress; // none: no check has an address
};

// A check of the batch composed for the check form and ready to print and record.
struct PreparedBatchCheck {
    BatchCheck source;
    InstallationCheck composed;
    CheckPrintJob job;
};

// Either every check of the plan composed, or the problems that keep the batch from printing.
struct BatchPreparation {
    std::vector<PreparedBatchCheck> checks;
    std::vector<BatchProblem> problems;
};

// Composes every check of a ready plan as Print composes it (the written amount fitted in the
// installation's font, the verification text), and prepares its legend line. A check that Print
// would refuse at this stage (a written amount that fits its line in no size) is a problem, and
// then no check is prepared: nothing of a batch prints unless all of it can.
BatchPreparation prepareBatchPrint(const BatchPlan& plan, const BatchInstallation& installation);

// How a batch reaches the output.
enum class BatchDelivery {
    // One print job per sheet, its checks recorded as soon as it was handed over (a print queue).
    JobPerCheck,
    // One document for the whole batch, its checks recorded when it is written (a PDF file,
    // which is written whole or not at all).
    OneDocument,
};

// How the checks share the paper.
enum class BatchSheet {
    // One check a sheet, at the placement's check position.
    OneCheckPerSheet,
    // Check stock of three a sheet: the first sheet from the placement's check position down
    // (a partly used sheet), every later sheet top, middle, bottom.
    ThreePerSheet,
};

struct BatchPrintedCheck {
    int line{0};        // the batch file line of the check
    std::string number; // the check number printed
    std::size_t row{0}; // the legend row it was recorded in
};

struct BatchPrintResult {
    std::vector<BatchPrintedCheck> printed; // in the order they printed
    // The check whose job failed to print and why; nothing when every check printed. The checks
    // of that job and those after it were not printed (nor recorded).
    std::optional<BatchProblem> failure;
    std::size_t notPrinted{0};
    // The last recording; a failed one stops the batch after the job it follows.
    Status saved{Ok{}};
    // The checks of that job: printed, not recorded (their word stays in the data folder).
    std::vector<BatchPrintedCheck> unrecorded;
};

// Prints the prepared checks in order through the one print-then-record job of a single check,
// with the installation's placement. Each print job's checks are announced to the recorder before
// the job is handed over and recorded once it was. Stops at the first job that does not print or
// whose checks cannot be recorded.
BatchPrintResult printBatch(const std::vector<PreparedBatchCheck>& checks, const BatchInstallation& installation,
                            PrintSurface& surface, BatchDelivery delivery, BatchSheet sheet, CheckRecorder& recorder);

} // namespace fernvale
