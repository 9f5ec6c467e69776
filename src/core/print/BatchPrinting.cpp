// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/BatchPrinting.h"

#include "core/print/CheckReport.h"

#include <memory>

namespace fernvale {

namespace {

// Joins the single-page jobs of a batch into one document: the first job begins the document,
// each later one begins a new page (or stays on the page, for the next check of a sheet), and the
// document ends only with finish(). A failed page aborts the whole document.
class JoinedDocument : public PrintSurface {
public:
    explicit JoinedDocument(PrintSurface& target) : m_target(target) {}

    void setOrientation(Orientation orientation) override {
        if (!m_begun)
            m_target.setOrientation(orientation);
    }
    void setPaper(PaperSize paper) override {
        if (!m_begun)
            m_target.setPaper(paper);
    }
    // The document keeps the title it was given before its first page.
    void setDocumentTitle(const std::string&) override {}
    void setJoinedTitle(const std::string& title) { m_target.setDocumentTitle(title); }

    // The next check goes onto the page the last one is on (a sheet of three checks).
    void continueSheet(bool onSamePage) { m_samePage = onSamePage; }

    Status beginDocument() override {
        if (m_begun)
            return m_samePage ? Status(Ok{}) : m_target.newPage();
        Status begun = m_target.beginDocument();
        m_begun = begun.hasValue();
        return begun;
    }
    Status newPage() override { return m_target.newPage(); }
    // A check's page ends with the next check's page or with finish().
    Status endDocument() override { return Ok{}; }
    void abortDocument() override {
        if (m_begun)
            m_target.abortDocument();
        m_begun = false;
    }
    Status finish() {
        if (!m_begun)
            return makeError(ErrorCode::WriteFailed, "no page was printed");
        m_begun = false;
        return m_target.endDocument();
    }

    PageMetrics pageMetrics() const override { return m_target.pageMetrics(); }
    void setFont(const PrintFont& font) override { m_target.setFont(font); }
    void fillRect(const DeviceRect& rect, Rgb color) override { m_target.fillRect(rect, color); }
    void drawText(const DeviceRect& rect, std::string_view text, TextFlags flags) override {
        m_target.drawText(rect, text, flags);
    }
    DeviceRect measureText(const DeviceRect& rect, std::string_view text, TextFlags flags) override {
        return m_target.measureText(rect, text, flags);
    }
    void drawBitmap(const DeviceRect& rect, const Bitmap& bitmap) override { m_target.drawBitmap(rect, bitmap); }
    void drawFrame(const DeviceRect& rect, Rgb color, PenStyle style) override {
        m_target.drawFrame(rect, color, style);
    }

private:
    PrintSurface& m_target;
    bool m_begun{false};
    bool m_samePage{false};
};

// The check form's band with one check on it, as print mode shows it.
std::unique_ptr<CheckReport> checkReportFor(const PreparedBatchCheck& check, const BatchInstallation& installation) {
    auto report = std::make_unique<CheckReport>();
    report->signature().picture = installation.signature;
    const InstallationCheck& composed = check.composed;
    fillCheckForPrint(*report, *installation.settings, composed.font, composed.check,
                      composed.verification ? composed.verification->text : std::string(), installation.extras,
                      composed.payeeAddress);
    return report;
}

Orientation checkOrientation(const BatchInstallation& installation) {
    return installation.settings->checkLandscape ? Orientation::Landscape : Orientation::Portrait;
}

} // namespace

BatchPreparation prepareBatchPrint(const BatchPlan& plan, const BatchInstallation& installation) {
    BatchPreparation preparation;
    if (!plan.isReady()) {
        preparation.problems = plan.problems;
        return preparation;
    }
    // The passphrase is read once for the whole batch.
    std::optional<std::optional<std::string>> passphrase;
    const PassphraseSource oncePassphrase = [&]() -> std::optional<std::string> {
        if (!passphrase)
            passphrase = installation.passphrase ? installation.passphrase() : std::nullopt;
        return *passphrase;
    };
    for (const BatchCheck& check : plan.checks) {
        auto composed =
            composeInstallationCheck(check.entry, *installation.lines, *installation.settings, installation.locale,
                                     *installation.measurer, oncePassphrase, *installation.identity);
        if (!composed) {
            preparation.problems.push_back({check.line, composed.error().code == ErrorCode::Refused
                                                            ? composed.error().detail
                                                            : EntryMessage::TooManyDollars});
            continue;
        }
        auto job = CheckPrintJob::prepare(composed->check, check.entry.date, composed->verificationItemText,
                                          installation.switches, installation.locale);
        if (!job) {
            preparation.problems.push_back({check.line, job.error().detail});
            continue;
        }
        if (installation.payeeAddress)
            composed->payeeAddress = installation.payeeAddress(composed->check.payee);
        preparation.checks.push_back({check, std::move(*composed), std::move(*job)});
    }
    if (!preparation.problems.empty())
        preparation.checks.clear();
    return preparation;
}

namespace {

// The next slot of a three-check sheet, or nothing when the sheet is full.
std::optional<CheckPosition> nextSlot(CheckPosition position) {
    switch (position) {
    case CheckPosition::Top:
        return CheckPosition::Middle;
    case CheckPosition::Middle:
        return CheckPosition::Bottom;
    case CheckPosition::Bottom:
        return std::nullopt;
    }
    return std::nullopt;
}

// One print job of a batch: the checks it holds and where each lands on its sheet.
struct BatchJob {
    std::size_t first{0};
    std::size_t count{0};
    std::vector<CheckPosition> positions;
    std::vector<bool> startsSheet;
};

// Splits the checks into jobs: one job for the whole document, or one job per sheet. A sheet holds
// one check at the placement's position, or with three per sheet the checks from that position
// down (the first sheet may be partly used), later sheets from the top.
std::vector<BatchJob> planJobs(std::size_t checkCount, BatchDelivery delivery, BatchSheet sheet,
                               CheckPosition firstPosition) {
    std::vector<BatchJob> jobs;
    std::optional<CheckPosition> slot;
    for (std::size_t i = 0; i < checkCount; ++i) {
        bool newSheet = true;
        CheckPosition position = firstPosition;
        if (sheet == BatchSheet::ThreePerSheet) {
            if (i > 0)
                slot = nextSlot(*slot);
            newSheet = !slot.has_value();
            if (!slot)
                slot = i == 0 ? firstPosition : CheckPosition::Top;
            position = *slot;
        }
        if (jobs.empty() || (delivery == BatchDelivery::JobPerCheck && newSheet))
            jobs.push_back({i, 0, {}, {}});
        BatchJob& job = jobs.back();
        ++job.count;
        job.positions.push_back(position);
        job.startsSheet.push_back(newSheet);
    }
    return jobs;
}

std::string jobTitle(const std::vector<PreparedBatchCheck>& checks, const BatchJob& job) {
    const std::string& first = checks[job.first].job.legendLine().number;
    if (job.count == 1)
        return checks[job.first].composed.check.payee;
    return "Checks " + first + " to " + checks[job.first + job.count - 1].job.legendLine().number;
}

} // namespace

BatchPrintResult printBatch(const std::vector<PreparedBatchCheck>& checks, const BatchInstallation& installation,
                            PrintSurface& surface, BatchDelivery delivery, BatchSheet sheet, CheckRecorder& recorder) {
    BatchPrintResult result;
    const Orientation orientation = checkOrientation(installation);
    for (const BatchJob& job : planJobs(checks.size(), delivery, sheet, installation.placement.position)) {
        // The job's checks are recorded only once the job was handed over whole: a printed check
        // is always recorded, and a check whose job failed never is.
        std::vector<CheckLegendLine> lines;
        for (std::size_t k = 0; k < job.count; ++k)
            lines.push_back(checks[job.first + k].job.legendLine());
        const auto fail = [&](int line, const std::string& detail) {
            recorder.withdraw();
            result.failure = BatchProblem{line, detail};
            result.notPrinted = checks.size() - job.first;
            return result;
        };
        if (Status announced = recorder.announce(lines); !announced) {
            result.failure = BatchProblem{checks[job.first].source.line, announced.error().detail};
            result.notPrinted = checks.size() - job.first;
            return result;
        }
        JoinedDocument document(surface);
        document.setJoinedTitle(jobTitle(checks, job));
        for (std::size_t k = 0; k < job.count; ++k) {
            const PreparedBatchCheck& check = checks[job.first + k];
            PrintPlacement placement = installation.placement;
            placement.position = job.positions[k];
            document.continueSheet(!job.startsSheet[k]);
            const auto report = checkReportFor(check, installation);
            const auto outcome = check.job.printAndRecord(*report, orientation, placement, document, nullptr);
            if (!outcome) {
                document.abortDocument();
                return fail(check.source.line, outcome.error().detail);
            }
        }
        if (Status finished = document.finish(); !finished)
            return fail(checks[job.first].source.line, finished.error().detail);
        auto rows = recorder.record(lines);
        if (!rows) {
            result.saved = rows.error();
            result.notPrinted = checks.size() - job.first - job.count;
            for (std::size_t k = 0; k < job.count; ++k)
                result.unrecorded.push_back({checks[job.first + k].source.line, lines[k].number, 0});
            return result;
        }
        for (std::size_t k = 0; k < job.count; ++k)
            result.printed.push_back({checks[job.first + k].source.line, lines[k].number, (*rows)[k]});
    }
    return result;
}

} // namespace fernvale
