// The schedule's picture, written as it is drawn: the frame before the first
// row, then a line's kept points and a bar's sums as soon as they are final.
#include "core/chart/svg_sink.h"

#include <cstring>

#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"
#include "core/text/number_format.h"
#include "core/chart/xml_part.h"
#include "core/chart/chart_registers.h"

namespace {

// Where the texts stand, in the units of the 800 x 500 picture the viewBox scales.
constexpr double title_y = 24;
constexpr double title_size = 16;
constexpr double max_title_width = 760;
constexpr double legend_y = 44;
constexpr double year_label_y = 425;
constexpr double totals_y = 452;
constexpr double totals_gap = 17;
constexpr double max_bar_width = 48;

// Colours that stay apart for the common colour blindnesses (Okabe and Ito's),
// and the line without additional principal dashed as well.
constexpr char style[] =
    "<style type=\"text/css\">"
    "text{font-family:'DejaVu Sans',Verdana,Arial,sans-serif;font-size:10px;fill:#222}"
    ".title{font-size:16px;font-weight:bold}.caption{font-weight:bold}.totals{font-size:11px}"
    ".grid{stroke:#e0e0e0;stroke-width:1;fill:none}.axis{stroke:#555;stroke-width:1;fill:none}"
    ".with,.plain{fill:none;stroke-width:2;stroke-linejoin:round;stroke-linecap:round}"
    ".with{stroke:#0072b2}.plain{stroke:#d55e00;stroke-dasharray:7 4}"
    ".principal{fill:#56b4e9}.interest{fill:#e69f00}"
    ".mark-with,.mark-plain{stroke-width:1;stroke-dasharray:2 3}"
    ".mark-with{stroke:#0072b2}.mark-plain{stroke:#d55e00}"
    ".dot-with{fill:#0072b2}.dot-plain{fill:#d55e00}.halo{fill:#ffffff;fill-opacity:0.85}"
    "</style>\n";

void put_amount(xml_part& out, long long cents) { out.at = put_grouped_cents(out.at, cents); }

void put_cents_attribute(xml_part& out, const char* name, long long cents)
{
    char text[40];
    *put_cents(text, cents) = '\0';
    put_attribute(out, name, text);
}

// <line from x1, y1 to x2, y2, left open for more attributes.
void open_line(xml_part& out, const char* cls, double x1, double y1, double x2, double y2)
{
    open_element(out, "line", cls, {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
}

// A path's upright stroke at x from top to bottom.
void put_upright(xml_part& out, double x, double top, double bottom)
{
    put(out, 'M');
    put_number(out, x);
    put(out, ' ');
    put_number(out, top);
    put(out, 'V');
    put_number(out, bottom);
}

// <text at x, y, with an anchor when given, left open for more attributes.
void open_text(xml_part& out, const char* cls, double x, double y, const char* anchor)
{
    open_element(out, "text", cls, {{"x", x}, {"y", y}});
    if (anchor)
        put_attribute(out, "text-anchor", anchor);
}

void put_text_element(xml_part& out, const char* cls, double x, double y, const char* anchor,
                      const char* text)
{
    open_text(out, cls, x, y, anchor);
    put(out, '>');
    put_escaped(out, text, std::strlen(text) + 1);
    put(out, "</text>\n");
}

void put_rect(xml_part& out, const char* cls, double x, double y, double width, double height)
{
    open_element(out, "rect", cls, {{"x", x}, {"y", y}, {"width", width}, {"height", height}});
    put(out, "/>\n");
}

void put_header(xml_part& out, const loan_profile& loan)
{
    put(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:loan=\"");
    put(out, svg_data_namespace);
    put(out, "\" version=\"1.1\" width=\"800\" height=\"500\" viewBox=\"0 0 800 500\">\n<title>");
    put_escaped(out, loan.loan_name, NAME_SIZE);
    put(out, ": amortization</title>\n<desc>The balance of the loan over time, and the principal "
             "and interest paid each year, from its amortization schedule.</desc>\n");
    put(out, style);
    put(out, "<rect width=\"800\" height=\"500\" fill=\"#ffffff\"/>\n");
    open_text(out, "title", chart_width / 2, title_y, "middle");
    // A name of wide letters is drawn narrower rather than past the picture's edges.
    char name[NAME_SIZE + 1];
    copy_text(name, loan.loan_name);
    if (label_width(name, title_size) * 1.1 > max_title_width) {
        put_attribute(out, "textLength", max_title_width);
        put_attribute(out, "lengthAdjust", "spacingAndGlyphs");
    }
    put(out, '>');
    put_escaped(out, loan.loan_name, NAME_SIZE);
    put(out, "</text>\n");
}

// A legend entry: a stroke or a square of the series, then its name; returns where the next begins.
double put_key(xml_part& out, double x, const char* series, bool stroke, const char* name)
{
    if (stroke) {
        open_line(out, series, x, legend_y - 4, x + 22, legend_y - 4);
        put(out, "/>\n");
    } else {
        put_rect(out, series, x + 6, legend_y - 10, 10, 10);
    }
    put_text_element(out, nullptr, x + 28, legend_y, nullptr, name);
    return x + 28 + label_width(name, chart_label_size) + 18;
}

void put_legend(xml_part& out, const chart_frame& f)
{
    double x = f.left;
    x = put_key(out, x, "with", true, f.plain_drawn ? "Balance with additional principal" : "Balance");
    if (f.plain_drawn)
        x = put_key(out, x, "plain", true, "Balance without additional principal");
    x = put_key(out, x, "principal", false, "Principal");
    put_key(out, x, "interest", false, "Interest");
}

// A panel's amount axis: a grid line with its amount and a label at each step.
void put_amount_axis(xml_part& out, const chart_frame& f, const char* name, const chart_panel& panel)
{
    put(out, "<g");
    put_attribute(out, "class", name);
    put(out, ">\n");
    for (int i = 0; i <= panel.axis.steps; ++i) {
        double amount = panel.axis.step * i;
        double y = panel_y(panel, amount);
        open_line(out, "grid", f.left, y, f.right, y);
        char text[grouped_room];
        std::snprintf(text, sizeof text, "%.*f", panel.axis.decimals, amount);
        put_attribute(out, "loan:amount", text);
        put(out, "/>\n");
        *put_grouped(text, amount, panel.axis.decimals) = '\0';
        put_text_element(out, nullptr, f.left - 6, y + 3.5, "end", text);
    }
    put(out, "</g>\n");
}

// The years under the bars: a tick at each bar's edge, and at every labelled
// year a grid line through both panels and its label under the bar it begins.
void put_year_axis(xml_part& out, const chart_frame& f)
{
    int step = f.label_years;
    put(out, "<g class=\"year-axis\">\n<path class=\"axis\" d=\"");
    for (long long year = f.first_year; year <= f.end_year; year += f.bar_years) {
        make_room(out);
        put_upright(out, year_x(f, year), f.paid.bottom, f.paid.bottom + 4);
    }
    put(out, "\"/>\n");
    long long first_label = (f.first_year + step - 1) / step * step;
    for (long long year = first_label; year <= f.end_year; year += step) {
        make_room(out);
        double x = year_x(f, year);
        put(out, "<path class=\"grid\" d=\"");
        put_upright(out, x, f.balance.top, f.balance.bottom);
        put_upright(out, x, f.paid.top, f.paid.bottom);
        put(out, '"');
        put_count_attribute(out, "loan:year", year);
        put(out, "/>\n");
        if (year == f.end_year)
            break;
        char text[24];
        std::snprintf(text, sizeof text, "%lld", year);
        double label_x = (x + year_x(f, year + f.bar_years)) / 2;
        put_text_element(out, nullptr, label_x, year_label_y, "middle", text);
    }
    put(out, "</g>\n");
}

void put_frame(xml_part& out, const chart_frame& f)
{
    put_legend(out, f);
    put_text_element(out, "caption", f.left, f.balance.top - 8, nullptr, "Balance");
    put_amount_axis(out, f, "balance-axis", f.balance);
    char caption[64];
    if (f.bar_years == 1)
        std::snprintf(caption, sizeof caption, "Principal and interest paid each year");
    else
        std::snprintf(caption, sizeof caption, "Principal and interest paid per %d years",
                      f.bar_years);
    put_text_element(out, "caption", f.left, f.paid.top - 8, nullptr, caption);
    put_amount_axis(out, f, "paid-axis", f.paid);
    put_year_axis(out, f);
    put(out, "<path class=\"axis\" d=\"");
    for (const chart_panel* panel : {&f.balance, &f.paid}) {
        put_upright(out, f.left, panel->top, panel->bottom);
        put(out, 'H');
        put_number(out, f.right);
    }
    put(out, "\"/>\n");
}

// name="..." with what put_one puts for each of the line's points, spaced.
template <typename put_point>
void put_point_list(xml_part& out, const char* name, const chart_line& line, put_point put_one)
{
    put(out, ' ');
    put(out, name);
    put(out, "=\"");
    for (int i = 0; i < line.count; ++i) {
        if (i > 0)
            put(out, ' ');
        put_one(line.piece[i]);
    }
    put(out, '"');
}

// A line's kept points as one polyline, with their rows and balances beside them.
void write_piece(std::FILE* file, const chart_line& line)
{
    xml_part out;
    start_part(out, file);
    open_element(out, "polyline", line.series, {});
    put_point_list(out, "points", line, [&out](const line_point& p) {
        put_number(out, p.x);
        put(out, ',');
        put_number(out, p.y);
    });
    put_point_list(out, "loan:rows", line,
                   [&out](const line_point& p) { out.at = put_int(out.at, p.row, 0); });
    put_point_list(out, "loan:balances", line,
                   [&out](const line_point& p) { put_number(out, p.value); });
    put(out, "/>\n");
    write_part(out);
}

void keep_point(std::FILE* file, chart_line& line, const line_point& point)
{
    line.piece[line.count++] = point;
    if (line.count < line_piece_points)
        return;
    write_piece(file, line);
    // The next piece goes on from where this one ended.
    line.piece[0] = line.piece[line.count - 1];
    line.count = 1;
}

// Inline, so that a row's point reaches the line's cone in registers.
[[gnu::always_inline]] inline void take_point(std::FILE* file, chart_line& line,
                                              const line_point& point)
{
    line_point kept;
    if (reduce_line_point(line.reduction, point, kept))
        keep_point(file, line, kept);
}

// A line starts at the loan's size on its first day, before any payment.
void start_line(std::FILE* file, chart_line& line, const char* series, const chart_frame& f,
                double loan_size)
{
    line.series = series;
    line.count = 0;
    line.row = 0;
    start_line_reduction(line.reduction, balance_tolerance);
    take_point(file, line, {x_of(f, f.start), panel_y(f.balance, loan_size), 0, loan_size});
}

void add_to_line(std::FILE* file, chart_line& line, const chart_frame& f, const schedule_row& r)
{
    ++line.row;
    take_point(file, line, {x_of(f, r.paid_on), panel_y(f.balance, r.balance), line.row, r.balance});
}

void end_line(std::FILE* file, chart_line& line)
{
    line_point kept;
    if (finish_line_reduction(line.reduction, kept))
        keep_point(file, line, kept);
    if (line.count > 1)
        write_piece(file, line);
    line.count = 0;
}

// One bar: the principal paid in its years from the axis up, the interest on top of it.
void write_bar(std::FILE* file, const chart_frame& f, const chart_bar& bar)
{
    xml_part out;
    start_part(out, file);
    long long from = bar.bar * f.bar_years;
    long long to = from + f.bar_years - 1;
    put(out, "<g class=\"bar\"");
    put_count_attribute(out, "loan:from", from);
    put_count_attribute(out, "loan:to", to);
    put_cents_attribute(out, "loan:principal", bar.principal_cents);
    put_cents_attribute(out, "loan:interest", bar.interest_cents);
    put(out, "><title>");
    char text[64];
    if (from == to)
        std::snprintf(text, sizeof text, "%lld: principal ", from);
    else
        std::snprintf(text, sizeof text, "%lld-%lld: principal ", from, to);
    put(out, text);
    put_amount(out, bar.principal_cents);
    put(out, ", interest ");
    put_amount(out, bar.interest_cents);
    put(out, "</title>\n");
    double left = year_x(f, from);
    double room = year_x(f, to + 1) - left;
    double width = room * 0.7 < max_bar_width ? room * 0.7 : max_bar_width;
    double x = left + (room - width) / 2;
    double principal_top = panel_y(f.paid, static_cast<double>(bar.principal_cents) / 100);
    double top = panel_y(f.paid, static_cast<double>(bar.principal_cents + bar.interest_cents) / 100);
    put_rect(out, "principal", x, principal_top, width, f.paid.bottom - principal_top);
    put_rect(out, "interest", x, top, width, principal_top - top);
    put(out, "</g>\n");
    write_part(out);
}

// A bar's sums go out as soon as a row of a later bar comes.
void add_to_bar(svg_schedule& svg, const schedule_row& r)
{
    chart_bar& bar = svg.bar;
    long long of = bar_of(svg.frame, r.paid_on.year);
    if (bar.started && of != bar.bar) {
        write_bar(svg.file, svg.frame, bar);
        bar = chart_bar{};
    }
    bar.started = true;
    bar.bar = of;
    bar.principal_cents += principal_cents(r);
    bar.interest_cents += interest_cents(r);
}

void begin_svg(void* context)
{
    auto& svg = *static_cast<svg_schedule*>(context);
    svg.frame = measure_chart(*svg.loan, svg.rate);
    svg.bar = chart_bar{};
    svg.payments = 0;
    svg.total_interest = 0;
    xml_part out;
    start_part(out, svg.file);
    put_header(out, *svg.loan);
    put_frame(out, svg.frame);
    write_part(out);
    start_line(svg.file, svg.line, "with", svg.frame, svg.loan->loan_size);
}

void svg_row(void* context, const schedule_row& r)
{
    auto& svg = *static_cast<svg_schedule*>(context);
    if (!r.additional)
        ++svg.payments;
    svg.total_interest = r.interest_to_date;
    add_to_line(svg.file, svg.line, svg.frame, r);
    add_to_bar(svg, r);
}

// The same loan without its additional principal: its balance line alone.
void begin_plain(void* context)
{
    auto& svg = *static_cast<svg_schedule*>(context);
    start_line(svg.file, svg.line, "plain", svg.frame, svg.loan->loan_size);
}

void plain_row(void* context, const schedule_row& r)
{
    auto& svg = *static_cast<svg_schedule*>(context);
    add_to_line(svg.file, svg.line, svg.frame, r);
}

void end_plain(void* context, bool closed)
{
    auto& svg = *static_cast<svg_schedule*>(context);
    if (closed)
        end_line(svg.file, svg.line);
}

// A payoff day: a mark through the balance panel, a dot on its axis, and the day
// in words on the row'th line from the top, left of the mark unless that runs past the axis.
void put_payoff(xml_part& out, const chart_frame& f, const char* series, const civil_date& day,
                const char* words, int row)
{
    double x = x_of(f, day);
    char iso[32];
    *put_iso_date(iso, day) = '\0';
    put(out, "<g class=\"payoff\"");
    put_attribute(out, "loan:series", series);
    put_attribute(out, "loan:date", iso);
    put(out, ">\n");
    char mark[16] = "mark-";
    append_text(mark, series);
    open_line(out, mark, x, f.balance.top, x, f.balance.bottom);
    put(out, "/>\n");
    char dot[16] = "dot-";
    append_text(dot, series);
    open_element(out, "circle", dot, {{"cx", x}, {"cy", panel_y(f.balance, 0)}, {"r", 3.5}});
    put(out, "/>\n");
    char label[128];
    copy_text(label, words);
    append_text(label, iso);
    double y = f.balance.top + 12 + 14 * row;
    double width = label_width(label, chart_label_size);
    bool left = x - 5 - width >= f.left + 4;
    // A lighter ground under the words keeps them apart from a line they cross.
    put_rect(out, "halo", left ? x - 7 - width : x + 3, y - 9, width + 4, 12);
    put_text_element(out, dot, left ? x - 5 : x + 5, y, left ? "end" : nullptr, label);
    put(out, "</g>\n");
}

const char* plural(long long count) { return count == 1 ? "" : "s"; }

// The payout summary's figures: the payments, what they cost, the principal and the interest.
void put_totals(xml_part& out, const svg_schedule& svg)
{
    long long interest = shown_cents(svg.total_interest);
    long long principal = shown_cents(svg.loan->loan_size);
    long long cost = shown_cents(svg.loan->loan_size + svg.total_interest);
    open_text(out, "totals", svg.frame.left, totals_y, nullptr);
    put_count_attribute(out, "loan:payments", svg.payments);
    put_cents_attribute(out, "loan:total-cost", cost);
    put_cents_attribute(out, "loan:principal", principal);
    put_cents_attribute(out, "loan:interest", interest);
    char text[64];
    std::snprintf(text, sizeof text, ">%d payment%s, total paid ", svg.payments, plural(svg.payments));
    put(out, text);
    put_amount(out, cost);
    put(out, ": principal ");
    put_amount(out, principal);
    put(out, ", interest ");
    put_amount(out, interest);
    put(out, "</text>\n");
}

// The loan without its additional principal, and what that principal saves.
void put_plain_totals(xml_part& out, const svg_schedule& svg, const schedule_result& plain)
{
    const chart_frame& f = svg.frame;
    open_text(out, "totals", f.left, totals_y + totals_gap, nullptr);
    if (!f.plain_drawn) {
        const char* problem = problem_text(f.plain_problem);
        put_attribute(out, "loan:problem", problem);
        put(out, ">Without additional principal: ");
        put_escaped(out, problem, std::strlen(problem) + 1);
        put(out, "</text>\n");
        return;
    }
    long long payments = static_cast<long long>(plain.payments);
    long long interest = shown_cents(plain.total_interest);
    long long saved = interest - shown_cents(svg.total_interest);
    long long fewer = payments - svg.payments;
    put_count_attribute(out, "loan:payments", payments);
    put_cents_attribute(out, "loan:interest", interest);
    char text[96];
    std::snprintf(text, sizeof text, ">Without additional principal: %lld payment%s, interest ",
                  payments, plural(payments));
    put(out, text);
    put_amount(out, interest);
    put(out, "</text>\n");
    open_text(out, "totals", f.left, totals_y + 2 * totals_gap, nullptr);
    put_cents_attribute(out, "loan:interest-saved", saved);
    put_count_attribute(out, "loan:payments-saved", fewer);
    put(out, ">The additional principal saves ");
    put_amount(out, saved);
    std::snprintf(text, sizeof text, " of interest and %lld payment%s</text>\n", fewer,
                  plural(fewer));
    put(out, text);
}

// A closed run's picture ends with the loan without its additional principal,
// the payoff days and the totals; a refused run's stream is the caller's to drop.
void end_svg(void* context, bool closed)
{
    auto& svg = *static_cast<svg_schedule*>(context);
    if (!closed)
        return;
    const chart_frame& f = svg.frame;
    end_line(svg.file, svg.line);
    if (svg.bar.started)
        write_bar(svg.file, f, svg.bar);
    schedule_result plain{loan_problem::none, 0, 0};
    if (f.plain_drawn) {
        schedule_sink sink{&svg, begin_plain, plain_row, end_plain};
        plain = run_amortization(plain_terms(terms_of(*svg.loan, svg.rate)), &sink);
    }
    xml_part out;
    start_part(out, svg.file);
    put_payoff(out, f, "with", f.payoff, "Paid off ", 0);
    if (f.plain_drawn)
        put_payoff(out, f, "plain", f.plain_payoff, "Without additional principal: paid off ", 1);
    put_totals(out, svg);
    if (has_additional(*svg.loan))
        put_plain_totals(out, svg, plain);
    put(out, "</svg>\n");
    write_part(out);
}

} // namespace

schedule_sink svg_sink(svg_schedule& svg) { return {&svg, begin_svg, svg_row, end_svg}; }
