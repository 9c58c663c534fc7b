#include "ui/printer.h"

#include <QStringList>

namespace mantivo::ui {
namespace {
RecordingPrinter* g_recorder = nullptr;
}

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

void ReportPrinter::set_font_size(int points) { font_points_ = points; }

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

void set_report_recorder(RecordingPrinter* recorder) { g_recorder = recorder; }

PrintOutcome print_report(QWidget* parent, const QString& pdf_title, const QDate& today,
                          const std::function<void(ReportPrinter&)>& lay_out, QString& error) {
    Q_UNUSED(parent);
    Q_UNUSED(pdf_title);
    Q_UNUSED(today);
    if (g_recorder) {
        lay_out(*g_recorder);
        return g_recorder->end_document(error) ? PrintOutcome::Printed : PrintOutcome::Failed;
    }
    // The system printer and the PDF fallback come with the fuel report.
    error = QStringLiteral("no printer backend");
    return PrintOutcome::Failed;
}

}  // namespace mantivo::ui
