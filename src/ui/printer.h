#pragma once

#include <QDate>
#include <QList>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

#include "store/result.h"

class QPrinter;
class QWidget;

namespace mantivo::ui {

// One text of a printed line, at a column counted from the report's origin.
struct PrintedText {
    int column = 0;
    QString text;
};

// One printed line: the font size it was printed with and its texts.
struct PrintedLine {
    int font_points = 10;
    QList<PrintedText> texts;

    // The line as plain text, each text padded out to its column.
    QString as_text() const;
};

// A whole report as laid out, before it reaches paper.
struct PrintedReport {
    int origin_columns = 0;  // left margin, in columns of the body font
    int origin_lines = 0;    // top margin, in lines
    QList<PrintedLine> lines;
    // The first lines head the report (title, column headings); a report
    // longer than a page prints them again at the top of every further page.
    int heading_lines = 0;

    QStringList as_text() const;
};

// Lays out a report the way the program has always printed: in character
// units (a column is 1/12 inch across, a line 1/6 inch down), from an origin
// moved in from the corner of the printable area, with texts put into print
// zones of 14 columns or moved on by positioning steps. end_document() hands
// the finished report to a backend.
class ReportPrinter {
public:
    static constexpr int kZoneWidth = 14;

    virtual ~ReportPrinter() = default;

    void set_origin(int columns, int lines);
    void set_font_size(int points);
    // The text at the start of the next print zone (the first zone when the
    // line is still empty).
    void print_in_zone(const QString& text);
    // A positioning step: the next text starts that many columns further on.
    void step(int columns);
    // The text right where the previous one ended.
    void print(const QString& text);
    // Ends the current line (an empty line when nothing was printed on it).
    void new_line();
    // Marks every line printed so far as the report's heading (an open line
    // is ended first).
    void end_heading();

    // Sends the report to the backend and starts a new one. Fails, with the
    // reason, when it could not be printed; the report is then abandoned.
    Result<void> end_document();

    const PrintedReport& report() const { return report_; }

protected:
    virtual Result<void> output(const PrintedReport& report) = 0;

private:
    PrintedLine& current_line();

    PrintedReport report_;
    int font_points_ = 10;
    int cursor_ = 0;  // column where the next text would start
    bool line_open_ = false;
};

// Keeps every report instead of printing it; tests read the lines as text.
class RecordingPrinter final : public ReportPrinter {
public:
    const QList<PrintedReport>& printed() const { return printed_; }
    // When set, every report fails with this reason (a printer that is not ready).
    void fail_with(const QString& reason) { failure_ = reason; }

protected:
    Result<void> output(const PrintedReport& report) override;

private:
    QList<PrintedReport> printed_;
    QString failure_;
};

// How a print ended; a printer or a file that failed is the failure of the
// Result, with the reason.
enum class PrintOutcome {
    Printed,     // sent to the default printer
    SavedAsPdf,  // no printer on the system: written to the PDF file the user chose
    Cancelled,   // no printer, and the user cancelled the save dialog: nothing written
};

// Lays out a report through lay_out and sends it to the system's default
// printer. On a system without any printer the same report is offered as a PDF
// file: a save dialog in the user's home folder proposing
// "<pdf_title> <yyyy-mm-dd>.pdf" (today's date), then a note naming the file
// written.
Result<PrintOutcome> print_report(QWidget* parent, const QString& pdf_title, const QDate& today,
                                  const std::function<void(ReportPrinter&)>& lay_out);

// Tests route every report to a recording printer instead of the system.
void set_report_recorder(RecordingPrinter* recorder);

// A text as it stands on paper: its left edge and its characters.
struct PlacedText {
    double x = 0;
    QString text;

    bool operator==(const PlacedText&) const = default;
};
using PaperRow = QList<PlacedText>;

// Where a laid-out line stands on paper, as one row or more between left (the
// report's origin) and right (the printable area's right edge). A column is
// column_width wide; width measures a text in the same unit. Each text starts
// at its column, or where the text before it ended when that ran into the
// column. A text that would pass the right edge continues on the next row
// under its own start (at the left when little room is left there), broken
// after the last blank that fits, or inside a word longer than the room.
// Trailing blanks are dropped, so they never break a line.
QList<PaperRow> place_line(const PrintedLine& line, double left, double column_width, double right,
                           const std::function<double(const QString&)>& width);

// Where a report's pages break. line_height gives the height of a line of a
// font size, page_height the height from the report's top margin down to the
// end of the printable area, in the same unit. Each page lists the report's
// line numbers it shows: the first page from line 0, every further page the
// heading lines again, then the lines that follow. A page holds at least one
// line that is not heading, so a report always ends.
QList<QList<int>> report_pages(const PrintedReport& report,
                               const std::function<double(int points)>& line_height,
                               double page_height);
// The same for lines whose heights are known: line_heights holds the height
// of every line of the report, in order.
QList<QList<int>> report_pages(const PrintedReport& report, const QList<double>& line_heights,
                               double page_height);

// The pages of a report on this printer's paper, as paint_report prints them.
QList<QList<int>> printer_pages(QPrinter& printer, const PrintedReport& report);

// Draws a finished report on a printer (a system printer or a PDF file), a
// page at a time. Fails, with the reason, when the printer refuses.
Result<void> paint_report(QPrinter& printer, const PrintedReport& report);

// The paper a PDF report is written on: Letter where the user's locale
// measures in US units, A4 elsewhere.
QPageSize default_paper();

// Writes a report to a PDF file on the given paper. The file is written
// beside its place and takes it only when complete, so a failed write leaves
// an older file as it was.
Result<void> write_report_pdf(const QString& path, const QString& title,
                              const PrintedReport& report,
                              const QPageSize& paper = default_paper());

// Asks where to save a report as PDF, proposing proposed_path; an empty text
// when the user cancels. Tests replace the save dialog; nullptr restores it.
using PdfFileChooser = std::function<QString(QWidget* parent, const QString& proposed_path)>;
void set_pdf_file_chooser(PdfFileChooser chooser);

// Tests: behave as on a system without any printer, whatever is installed.
void set_system_printer_ignored(bool ignored);

}  // namespace mantivo::ui
