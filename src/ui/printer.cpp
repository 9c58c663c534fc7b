#include "ui/printer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/log.h"
#include "ui/message_box.h"

namespace mantivo::ui {
namespace {

RecordingPrinter* g_recorder = nullptr;
PdfFileChooser g_pdf_chooser;
bool g_printer_ignored = false;

// Reports print in a fixed-pitch face, so that a column is the same width for
// every character and the print zones line up on paper as they do in the
// laid-out text.
QFont report_font(int points) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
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

bool ReportPrinter::end_document(QString& error) {
    if (line_open_) {
        new_line();
    }
    const bool ok = output(report_, error);
    // The next report starts on a clean page.
    report_ = PrintedReport{};
    font_points_ = 10;
    return ok;
}

bool RecordingPrinter::output(const PrintedReport& report, QString& error) {
    if (!failure_.isEmpty()) {
        error = failure_;
        return false;
    }
    printed_.append(report);
    return true;
}

void set_report_recorder(RecordingPrinter* recorder) {
    g_recorder = recorder;
}

QList<QList<int>> report_pages(const PrintedReport& report,
                               const std::function<double(int points)>& line_height,
                               double page_height) {
    QList<QList<int>> pages;
    const int count = int(report.lines.size());
    const int heading = qBound(0, report.heading_lines, count);
    double heading_height = 0;
    for (int i = 0; i < heading; ++i) {
        heading_height += line_height(report.lines[i].font_points);
    }
    int next = 0;
    while (next < count) {
        QList<int> page;
        double used = 0;
        if (!pages.isEmpty()) {
            // The heading again, when it leaves room for a line below it.
            const double first = line_height(report.lines[next].font_points);
            if (heading > 0 && heading_height + first <= page_height) {
                for (int i = 0; i < heading; ++i) {
                    page.append(i);
                }
                used = heading_height;
            }
        }
        while (next < count) {
            const double height = line_height(report.lines[next].font_points);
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

// Character units: a column is the width of a character of the 10-point body
// face, a line the height of the line's own font.
struct PageMetrics {
    double column = 0;
    double left = 0;
    double top = 0;
    double page_height = 0;
};

PageMetrics page_metrics(QPrinter& printer, const PrintedReport& report) {
    const QFontMetricsF body(report_font(10), &printer);
    PageMetrics m;
    m.column = body.horizontalAdvance(QLatin1Char('0'));
    m.left = report.origin_columns * m.column;
    m.top = report.origin_lines * body.lineSpacing();
    m.page_height = printer.pageRect(QPrinter::DevicePixel).height() - m.top;
    return m;
}

}  // namespace

QList<QList<int>> printer_pages(QPrinter& printer, const PrintedReport& report) {
    const auto line_height = [&printer](int points) {
        return QFontMetricsF(report_font(points), &printer).lineSpacing();
    };
    return report_pages(report, line_height, page_metrics(printer, report).page_height);
}

bool paint_report(QPrinter& printer, const PrintedReport& report, QString& error) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = printer.outputFileName().isEmpty()
                    ? QStringLiteral("The printer %1 could not start the document.")
                          .arg(printer.printerName())
                    : QStringLiteral("Could not write %1.").arg(printer.outputFileName());
        return false;
    }
    const PageMetrics m = page_metrics(printer, report);
    const double column = m.column;
    const double left = m.left;
    const double top = m.top;
    const QList<QList<int>> pages = printer_pages(printer, report);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0 && !printer.newPage()) {
            error = QStringLiteral("The printer could not start page %1.").arg(p + 1);
            painter.end();
            return false;
        }
        double y = top;
        for (int index : pages[p]) {
            const PrintedLine& line = report.lines[index];
            const QFont font = report_font(line.font_points);
            const QFontMetricsF metrics(font, &printer);
            painter.setFont(font);
            for (const PrintedText& text : line.texts) {
                painter.drawText(QPointF(left + text.column * column, y + metrics.ascent()),
                                 text.text);
            }
            y += metrics.lineSpacing();
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("The printer %1 failed while printing.").arg(printer.printerName());
        return false;
    }
    return true;
}

bool write_report_pdf(const QString& path, const QString& title, const PrintedReport& report,
                      QString& error) {
    const QFileInfo target(path);
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.mantivo-XXXXXX.pdf"));
    if (!part.open()) {
        error = QStringLiteral("Could not write %1: %2").arg(path, part.errorString());
        return false;
    }
    part.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(part.fileName());
        printer.setDocName(title);
        printer.setCreator(QStringLiteral("Mantivo"));
        if (!paint_report(printer, report, error)) {
            return false;
        }
    }
    if (QFileInfo(part.fileName()).size() <= 0) {
        error = QStringLiteral("Could not write %1.").arg(path);
        return false;
    }
    // The temporary file is private to its owner; the report is an ordinary
    // file of the user's.
    QFile::setPermissions(part.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() puts the finished file in place in one step, over an older one.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = QStringLiteral("Could not write %1: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

void set_pdf_file_chooser(PdfFileChooser chooser) {
    g_pdf_chooser = std::move(chooser);
}

void set_system_printer_ignored(bool ignored) {
    g_printer_ignored = ignored;
}

PrintOutcome print_report(QWidget* parent, const QString& pdf_title, const QDate& today,
                          const std::function<void(ReportPrinter&)>& lay_out, QString& error) {
    if (g_recorder) {
        lay_out(*g_recorder);
        return g_recorder->end_document(error) ? PrintOutcome::Printed : PrintOutcome::Failed;
    }

    // The report is laid out once and then drawn on whichever paper it goes to.
    class Collector final : public ReportPrinter {
    public:
        PrintedReport finished;

    protected:
        bool output(const PrintedReport& report, QString&) override {
            finished = report;
            return true;
        }
    } collector;
    lay_out(collector);
    collector.end_document(error);
    const PrintedReport& report = collector.finished;

    const QPrinterInfo system = g_printer_ignored ? QPrinterInfo() : QPrinterInfo::defaultPrinter();
    if (!system.isNull()) {
        QPrinter printer(system, QPrinter::HighResolution);
        printer.setDocName(pdf_title);
        return paint_report(printer, report, error) ? PrintOutcome::Printed : PrintOutcome::Failed;
    }

    // No printer on this system: the same report as a PDF file.
    const QString proposed = QDir::home().filePath(
        QStringLiteral("%1 %2.pdf").arg(pdf_title, today.toString(Qt::ISODate)));
    const QString path = ask_pdf_file(parent, proposed);
    if (path.isEmpty()) {
        return PrintOutcome::Cancelled;
    }
    if (!write_report_pdf(path, pdf_title, report, error)) {
        return PrintOutcome::Failed;
    }
    MessageBoxes::note(parent, QStringLiteral("No printer is installed, so the report was saved "
                                              "as a PDF file:\n%1")
                                   .arg(QDir::toNativeSeparators(path)));
    return PrintOutcome::SavedAsPdf;
}

}  // namespace mantivo::ui
