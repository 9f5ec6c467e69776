#include "core/print/BatchPrinting.h"

#include "core/print/CheckReport.h"

#include <memory>

namespace fernvale {

namespace {

// Joins the single-page jobs of a batch into one document: the first job begins the document,
// each later one begins a new page, and the document ends only with finish(). A failed page
// aborts the whole document.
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

    Status beginDocument() override {
        if (m_begun)
            return m_target.newPage();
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
};

// The check form's band with one check on it, as print mode shows it.
std::unique_ptr<CheckReport> checkReportFor(const PreparedBatchCheck& check, const BatchInstallation& installation) {
    auto report = std::make_unique<CheckReport>();
    report->signature().picture = installation.signature;
    const InstallationCheck& composed = check.composed;
    fillCheckForPrint(*report, *installation.settings, composed.font, composed.check,
                      composed.verification ? composed.verification->text : std::string());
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
                                                            : "the amount has more dollars than a check can carry"});
            continue;
        }
        auto job = CheckPrintJob::prepare(composed->check, check.entry.date, composed->verificationItemText,
                                          installation.switches, installation.locale);
        if (!job) {
            preparation.problems.push_back({check.line, job.error().detail});
            continue;
        }
        preparation.checks.push_back({check, std::move(*composed), std::move(*job)});
    }
    if (!preparation.problems.empty())
        preparation.checks.clear();
    return preparation;
}

BatchPrintResult printBatch(const std::vector<PreparedBatchCheck>& checks, const BatchInstallation& installation,
                            PrintSurface& surface, BatchDelivery delivery, LegendGrid& legend,
                            const std::function<Status(const LegendGrid&)>& saveLegend) {
    BatchPrintResult result;
    const Orientation orientation = checkOrientation(installation);

    if (delivery == BatchDelivery::JobPerCheck) {
        for (std::size_t i = 0; i < checks.size(); ++i) {
            const PreparedBatchCheck& check = checks[i];
            const auto report = checkReportFor(check, installation);
            const auto outcome = check.job.printAndRecord(*report, orientation, installation.placement, surface, &legend,
                                                        saveLegend);
            if (!outcome) {
                result.failure = BatchProblem{check.source.line, outcome.error().detail};
                result.notPrinted = checks.size() - i;
                return result;
            }
            result.printed.push_back({check.source.line, check.job.legendLine().number, outcome->row.value_or(0)});
            if (!outcome->saved) {
                result.saved = outcome->saved;
                result.notPrinted = checks.size() - i - 1;
                return result;
            }
        }
        return result;
    }

    // One document: the checks go into a copy of the legend page by page, and into the legend
    // itself only once the whole document is written.
    LegendGrid recorded = legend;
    JoinedDocument document(surface);
    document.setJoinedTitle(checks.empty() ? std::string("Checks")
                                           : "Checks " + checks.front().job.legendLine().number + " to " +
                                                 checks.back().job.legendLine().number);
    std::vector<BatchPrintedCheck> printed;
    for (const PreparedBatchCheck& check : checks) {
        const auto report = checkReportFor(check, installation);
        const auto outcome = check.job.printAndRecord(*report, orientation, installation.placement, document, &recorded,
                                                        nullptr);
        if (!outcome) {
            document.abortDocument();
            result.failure = BatchProblem{check.source.line, outcome.error().detail};
            result.notPrinted = checks.size();
            return result;
        }
        printed.push_back({check.source.line, check.job.legendLine().number, outcome->row.value_or(0)});
    }
    if (Status finished = document.finish(); !finished) {
        result.failure = BatchProblem{0, finished.error().detail};
        result.notPrinted = checks.size();
        return result;
    }
    legend = std::move(recorded);
    result.printed = std::move(printed);
    if (saveLegend)
        result.saved = saveLegend(legend);
    return result;
}

} // namespace fernvale
