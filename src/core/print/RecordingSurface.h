// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/PrintSurface.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// A print surface that keeps every call, for tests and benchmarks: what the engine drew, where,
// in which font, on which page. Text is measured by a replaceable rule (fixed pitch by default).
class RecordingSurface : public PrintSurface {
public:
    enum class OpKind { Begin, NewPage, End, Abort, Fill, Text, Picture, Frame };

    struct Op {
        OpKind kind{OpKind::Begin};
        int page{0};
        DeviceRect rect;
        std::string text;
        PrintFont font;
        TextFlags flags{0};
        Rgb color;
        PenStyle pen{PenStyle::Solid};
        Bitmap bitmap;
    };

    // Size of the text in device pixels, on one line unless the flags say WordBreak.
    using Measure =
        std::function<DeviceRect(const PrintFont&, const DeviceRect&, std::string_view, TextFlags, const PageMetrics&)>;

    explicit RecordingSurface(PageMetrics portrait);

    // The metrics of a Letter page at dpi dots per inch with a quarter-inch unprintable edge.
    static PageMetrics letterPage(int dpi);

    // Fixed pitch: each character 0.6 em wide, lines 1.2 em high (em = point size at the dpi).
    static DeviceRect fixedPitchMeasure(const PrintFont& font, const DeviceRect& rect, std::string_view text,
                                        TextFlags flags, const PageMetrics& metrics);

    void setMeasure(Measure measure) { m_measure = std::move(measure); }
    // Makes beginDocument, newPage or endDocument fail, as a printer that went away does.
    void failAt(OpKind kind) { m_failAt = kind; }

    void setOrientation(Orientation orientation) override { m_orientation = orientation; }
    void setDocumentTitle(const std::string& title) override { m_title = title; }
    // The page takes the paper's size at the surface's resolution; the unprintable edge stays.
    void setPaper(PaperSize paper) override;
    Status beginDocument() override;
    Status newPage() override;
    Status endDocument() override;
    void abortDocument() override;
    PageMetrics pageMetrics() const override;
    void setFont(const PrintFont& font) override { m_font = font; }
    void fillRect(const DeviceRect& rect, Rgb color) override;
    void drawText(const DeviceRect& rect, std::string_view text, TextFlags flags) override;
    DeviceRect measureText(const DeviceRect& rect, std::string_view text, TextFlags flags) override;
    void drawBitmap(const DeviceRect& rect, const Bitmap& bitmap) override;
    void drawFrame(const DeviceRect& rect, Rgb color, PenStyle style) override;

    const std::vector<Op>& ops() const { return m_ops; }
    std::vector<Op> opsOf(OpKind kind) const;
    // The first text drawn with exactly this text, or nullptr.
    const Op* findText(std::string_view text) const;
    const std::string& title() const { return m_title; }
    // The paper the last print asked for, if any.
    std::optional<PaperSize> paper() const { return m_paper; }
    Orientation orientation() const { return m_orientation; }
    int pageCount() const { return m_pages; }
    bool isOpen() const { return m_open; }

private:
    PageMetrics m_portrait;
    Orientation m_orientation{Orientation::Portrait};
    std::optional<PaperSize> m_paper;
    std::string m_title;
    PrintFont m_font;
    Measure m_measure;
    std::vector<Op> m_ops;
    std::optional<OpKind> m_failAt;
    int m_pages{0};
    bool m_open{false};
};

} // namespace fernvale
