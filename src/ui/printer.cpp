#include "ui/printer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "store/log.h"
#include "ui/message_box.h"

namespace mantivo::ui {
namespace {

RecordingPrinter* g_recorder = nullptr;
PdfFileChooser g_pdf_chooser;
bool g_printer_ignored = false;

constexpr int kBodyPoints = 10;
// The report's units: a column is 1/12 inch across (120 twips), a line 1/6
// inch down (240 twips).
constexpr double kColumnsPerInch = 12;
constexpr double kLinesPerInch = 6;

// Reports print in a proportional sans-serif face: Arial or a face of the
// same widths (Liberation Sans, Arimo, Nimbus Sans), else the system's sans
// serif. Its characters are narrower on average than a column, so a text of
// n characters stays within its n columns, and the long lines (123 dashes, a
// 70-character description behind two print zones) fit across A4 and Letter
// paper, where a fixed-pitch face, a column wide for every character, runs
// past the edge; what still does not fit continues on the next row. A face
// that is wider than a column on average is condensed to fit.
QFont report_font(int points, QPaintDevice* device) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kBodyPoints);
    const double column = device->logicalDpiX() / kColumnsPerInch;
    const double average = QFontMetricsF(font, device).averageCharWidth();
    if (average > column) {
        font.setStretch(int(100 * column / average));
    }
    font.setPointSize(points);
    return font;
}

QString ask_pdf_file(QWidget* parent, const QString& proposed_path) {
    if (g_pdf_chooser) {
        return g_pdf_chooser(parent, proposed_path);
    }
    QFileDialog dialog(parent, QStringLiteral("Save Report as PDF"), proposed_path,
                       QStringLiteral("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(proposed_path);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString PrintedLine::as_text() const {
    QString line;
    for (const PrintedText& t : texts) {
        if (line.size() < t.column) {
            line += QString(t.column - line.size(), QLatin1Char(' '));
        }
        line += t.text;
    }
    return line;
}

QStringList PrintedReport::as_text() const {
    QStringList out;
    for (const PrintedLine& line : lines) {
        out.append(line.as_text());
    }
    return out;
}

void ReportPrinter::set_origin(int columns, int lines) {
    report_.origin_columns = columns;
    report_.origin_lines = lines;
}

void ReportPrinter::set_font_size(int points) {
    font_points_ = points;
}

PrintedLine& ReportPrinter::current_line() {
    if (!line_open_) {
        PrintedLine line;
        line.font_points = font_points_;
        report_.lines.append(line);
        line_open_ = true;
        cursor_ = 0;
    }
    return report_.lines.last();
}

void ReportPrinter::print_in_zone(const QString& text) {
    const bool empty = !line_open_ || report_.lines.last().texts.isEmpty();
    PrintedLine& line = current_line();
    if (!empty || cursor_ > 0) {
        cursor_ = (cursor_ / kZoneWidth + 1) * kZoneWidth;
    }
    line.texts.append({cursor_, text});
    cursor_ += text.size();
}

void ReportPrinter::step(int columns) {
    current_line();
    cursor_ += columns;
}

void ReportPrinter::print(const QString& text) {
    PrintedLine& line = current_line();
    line.texts.append({cursor_, text});
    cursor_ += text.size();
}

void ReportPrinter::new_line() {
    current_line();
    line_open_ = false;
    cursor_ = 0;
}

void ReportPrinter::end_heading() {
    if (line_open_) {
        new_line();
    }
    report_.heading_lines = int(report_.lines.size());
}

Result<void> ReportPrinter::end_document() {
    if (line_open_) {
        new_line();
    }
    Result<void> sent = output(report_);
    // The next report starts on a clean page.
    report_ = PrintedReport{};
    font_points_ = 10;
    return sent;
}

Result<void> RecordingPrinter::output(const PrintedReport& report) {
    if (!failure_.isEmpty()) {
        return fail(failure_);
    }
    printed_.append(report);
    return success();
}

void set_report_recorder(RecordingPrinter* recorder) {
    g_recorder = recorder;
}

namespace {

QString without_trailing_blanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

QString without_leading_blanks(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' ')) {
        ++start;
    }
    return text.mid(start);
}

// How many leading characters of text fit into room.
qsizetype fitting_length(const QString& text, double room,
                         const std::function<double(const QString&)>& width) {
    qsizetype fits = 0;
    qsizetype fails = text.size() + 1;
    while (fails - fits > 1) {
        const qsizetype middle = (fits + fails) / 2;
        if (width(text.left(middle)) <= room) {
            fits = middle;
        } else {
            fails = middle;
        }
    }
    return fits;
}

// Where a text that fits only up to fit characters is broken: after its last
// word that fits whole, or inside a word that does not fit on its own.
qsizetype break_point(const QString& text, qsizetype fit) {
    if (fit < text.size() && text.at(fit) == QLatin1Char(' ')) {
        return fit;
    }
    const qsizetype blank = text.left(fit).lastIndexOf(QLatin1Char(' '));
    if (blank > 0 && !without_trailing_blanks(text.left(blank)).isEmpty()) {
        return blank;
    }
    return fit;
}

}  // namespace

QList<PaperRow> place_line(const PrintedLine& line, double left, double column_width, double right,
                           const std::function<double(const QString&)>& width) {
    QList<PaperRow> rows(1);
    double end = left;  // where the last text of the current row ends
    for (const PrintedText& printed : line.texts) {
        QString rest = without_trailing_blanks(printed.text);
        if (rest.isEmpty()) {
            continue;
        }
        double x = std::max(left + printed.column * column_width, end);
        // Further rows of the text start under it, unless that would leave
        // them less than a quarter of the row.
        const double indent = (right - x) * 4 >= right - left ? x : left;
        while (!rest.isEmpty()) {
            const qsizetype fit = fitting_length(rest, right - x, width);
            if (fit == rest.size()) {
                rows.last().append({x, rest});
                end = x + width(rest);
                break;
            }
            qsizetype cut = break_point(rest, fit);
            QString piece = without_trailing_blanks(rest.left(cut));
            if (piece.isEmpty() && x > left) {
                // Nothing of it fits here: it starts further left on the next
                // row (on this one when the row is still empty).
                if (!rows.last().isEmpty()) {
                    rows.append(PaperRow{});
                }
                x = x > indent ? indent : left;
                end = left;
                continue;
            }
            if (piece.isEmpty()) {
                // Not one character fits across the whole row: it is shown
                // anyway, so that the text goes on.
                cut = 1;
                piece = rest.left(1);
            }
            rows.last().append({x, piece});
            rest = without_leading_blanks(rest.mid(cut));
            if (rest.isEmpty()) {
                end = x + width(piece);
                break;
            }
            rows.append(PaperRow{});
            x = indent;
            end = left;
        }
    }
    return rows;
}

QList<QList<int>> report_pages(const PrintedReport& report,
                               const std::function<double(int points)>& line_height,
                               double page_height) {
    QList<double> heights;
    heights.reserve(report.lines.size());
    for (const PrintedLine& line : report.lines) {
        heights.append(line_height(line.font_points));
    }
    return report_pages(report, heights, page_height);
}

QList<QList<int>> report_pages(const PrintedReport& report, const QList<double>& line_heights,
                               double page_height) {
    QList<QList<int>> pages;
    const int count = int(std::min(report.lines.size(), line_heights.size()));
    const int heading = qBound(0, report.heading_lines, count);
    double heading_height = 0;
    for (int i = 0; i < heading; ++i) {
        heading_height += line_heights[i];
    }
    int next = 0;
    while (next < count) {
        QList<int> page;
        double used = 0;
        if (!pages.isEmpty()) {
            // The heading again, when it leaves room for a line below it.
            if (heading > 0 && heading_height + line_heights[next] <= page_height) {
                for (int i = 0; i < heading; ++i) {
                    page.append(i);
                }
                used = heading_height;
            }
        }
        while (next < count) {
            const double height = line_heights[next];
            const bool has_body = std::any_of(
                page.cbegin(), page.cend(), [&](int i) { return i >= heading || pages.isEmpty(); });
            if (used + height > page_height && has_body) {
                break;
            }
            page.append(next);
            used += height;
            ++next;
        }
        pages.append(page);
    }
    return pages;
}

namespace {

// A report placed on a printer's paper: every line's rows, in the printer's
// device units from the corner of the printable area.
struct PlacedReport {
    QList<QList<PaperRow>> rows;  // for each line of the report
    QList<QFont> fonts;           // for each line
    QList<double> ascents;        // for each line
    QList<double> row_heights;    // for each line: the height of one of its rows
    double top = 0;
    double page_height = 0;
};

PlacedReport place_report(QPrinter& printer, const PrintedReport& report) {
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const double column = printer.logicalDpiX() / kColumnsPerInch;
    const double left = report.origin_columns * column;
    PlacedReport placed;
    placed.top = report.origin_lines * printer.logicalDpiY() / kLinesPerInch;
    placed.page_height = printable.height() - placed.top;
    std::map<int, std::pair<QFont, QFontMetricsF>> faces;  // by font size
    for (const PrintedLine& line : report.lines) {
        auto face = faces.find(line.font_points);
        if (face == faces.end()) {
            const QFont font = report_font(line.font_points, &printer);
            face = faces.emplace(line.font_points, std::pair{font, QFontMetricsF(font, &printer)})
                       .first;
        }
        const QFontMetricsF& metrics = face->second.second;
        const auto width = [&metrics](const QString& text) {
            return metrics.horizontalAdvance(text);
        };
        placed.rows.append(place_line(line, left, column, printable.width(), width));
        placed.fonts.append(face->second.first);
        placed.ascents.append(metrics.ascent());
        placed.row_heights.append(metrics.lineSpacing());
    }
    return placed;
}

QList<QList<int>> placed_pages(const PrintedReport& report, const PlacedReport& placed) {
    QList<double> heights;
    heights.reserve(placed.rows.size());
    for (qsizetype i = 0; i < placed.rows.size(); ++i) {
        heights.append(double(placed.rows[i].size()) * placed.row_heights[i]);
    }
    return report_pages(report, heights, placed.page_height);
}

}  // namespace

QList<QList<int>> printer_pages(QPrinter& printer, const PrintedReport& report) {
    return placed_pages(report, place_report(printer, report));
}

Result<void> paint_report(QPrinter& printer, const PrintedReport& report) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return fail(printer.outputFileName().isEmpty()
                        ? QStringLiteral("The printer %1 could not start the document.")
                              .arg(printer.printerName())
                        : QStringLiteral("Could not write %1.").arg(printer.outputFileName()));
    }
    const PlacedReport placed = place_report(printer, report);
    const QList<QList<int>> pages = placed_pages(report, placed);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0 && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("The printer could not start page %1.").arg(p + 1));
        }
        double y = placed.top;
        for (int index : pages[p]) {
            painter.setFont(placed.fonts[index]);
            for (const PaperRow& row : placed.rows[index]) {
                for (const PlacedText& text : row) {
                    painter.drawText(QPointF(text.x, y + placed.ascents[index]), text.text);
                }
                y += placed.row_heights[index];
            }
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return fail(
            QStringLiteral("The printer %1 failed while printing.").arg(printer.printerName()));
    }
    return success();
}

QPageSize default_paper() {
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

Result<void> write_report_pdf(const QString& path, const QString& title,
                              const PrintedReport& report, const QPageSize& paper) {
    const QFileInfo target(path);
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.mantivo-XXXXXX.pdf"));
    if (!part.open()) {
        return fail(QStringLiteral("Could not write %1: %2").arg(path, part.errorString()));
    }
    part.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(part.fileName());
        printer.setDocName(title);
        printer.setCreator(QStringLiteral("Mantivo"));
        printer.setPageSize(paper);
        if (Result<void> painted = paint_report(printer, report); !painted) {
            return painted;
        }
    }
    if (QFileInfo(part.fileName()).size() <= 0) {
        return fail(QStringLiteral("Could not write %1.").arg(path));
    }
    // The temporary file is private to its owner; the report is an ordinary
    // file of the user's.
    QFile::setPermissions(part.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() puts the finished file in place in one step, over an older one.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        return fail(QStringLiteral("Could not write %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    part.setAutoRemove(false);
    return success();
}

void set_pdf_file_chooser(PdfFileChooser chooser) {
    g_pdf_chooser = std::move(chooser);
}

void set_system_printer_ignored(bool ignored) {
    g_printer_ignored = ignored;
}

Result<PrintOutcome> print_report(QWidget* parent, const QString& pdf_title, const QDate& today,
                                  const std::function<void(ReportPrinter&)>& lay_out) {
    if (g_recorder) {
        lay_out(*g_recorder);
        if (Result<void> sent = g_recorder->end_document(); !sent) {
            return sent.failure();
        }
        return PrintOutcome::Printed;
    }

    // The report is laid out once and then drawn on whichever paper it goes to.
    class Collector final : public ReportPrinter {
    public:
        PrintedReport finished;

    protected:
        Result<void> output(const PrintedReport& report) override {
            finished = report;
            return success();
        }
    } collector;
    lay_out(collector);
    // The collector keeps every report: its end cannot fail.
    (void)collector.end_document();
    const PrintedReport& report = collector.finished;

    const QPrinterInfo system = g_printer_ignored ? QPrinterInfo() : QPrinterInfo::defaultPrinter();
    if (!system.isNull()) {
        QPrinter printer(system, QPrinter::HighResolution);
        printer.setDocName(pdf_title);
        if (Result<void> painted = paint_report(printer, report); !painted) {
            return painted.failure();
        }
        return PrintOutcome::Printed;
    }

    // No printer on this system: the same report as a PDF file.
    const QString proposed = QDir::home().filePath(
        QStringLiteral("%1 %2.pdf").arg(pdf_title, today.toString(Qt::ISODate)));
    const QString path = ask_pdf_file(parent, proposed);
    if (path.isEmpty()) {
        return PrintOutcome::Cancelled;
    }
    if (Result<void> written = write_report_pdf(path, pdf_title, report); !written) {
        return written.failure();
    }
    MessageBoxes::note(parent, QStringLiteral("No printer is installed, so the report was saved "
                                              "as a PDF file:\n%1")
                                   .arg(QDir::toNativeSeparators(path)));
    return PrintOutcome::SavedAsPdf;
}

}  // namespace mantivo::ui
