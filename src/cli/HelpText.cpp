#include "cli/HelpText.h"

#include "cli/HelpSections.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

namespace cli {

namespace {

// How an option is written in a listing: its names, then the name of its
// value: "-h, --help", "--profile ROW", "FILE...".
std::string labelOf(const CLI::Option& option)
{
    if (option.get_positional())
        return option.get_name(true) + (option.get_items_expected_max() > 1 ? "..." : "");
    std::string label;
    for (const std::string& name : option.get_snames())
        label += (label.empty() ? "-" : ", -") + name;
    for (const std::string& name : option.get_lnames())
        label += (label.empty() ? "--" : ", --") + name;
    if (!option.get_type_name().empty())
        label += " " + option.get_type_name();
    return label;
}

// The options of each group, in the order they were declared.
template <class Visit>
void forEachGroup(const CLI::App& app, Visit visit)
{
    for (const std::string& group : app.get_groups()) {
        auto options = app.get_options([&](const CLI::Option* option) { return option->get_group() == group; });
        if (!group.empty() && !options.empty())
            visit(group, options);
    }
}

// A term as the reader sees it: the tabs of a line format as spaces.
std::string shownTerm(std::string_view term)
{
    std::string shown(term);
    std::replace(shown.begin(), shown.end(), '\t', ' ');
    return shown;
}

// ---- plain text

// Columns a UTF-8 text takes, counting each character as one.
std::size_t columnsOf(std::string_view text)
{
    std::size_t columns = 0;
    for (unsigned char c : text)
        columns += (c & 0xC0) != 0x80;
    return columns;
}

// Lines after the first are indented by `hanging` more.
void writeWrapped(std::ostream& out, std::string_view text, std::size_t indent, std::size_t width, std::size_t hanging = 0)
{
    std::istringstream words{std::string(text)};
    std::size_t column = 0;
    for (std::string word; words >> word;) {
        if (column > 0 && column + 1 + columnsOf(word) > width) {
            out << '\n';
            column = 0;
            indent += std::exchange(hanging, 0);
        }
        if (column == 0) {
            out << std::string(indent, ' ');
            column = indent;
        } else {
            out << ' ';
            ++column;
        }
        out << word;
        column += columnsOf(word);
    }
    out << '\n';
}

void writeItems(std::ostream& out, std::span<const HelpItem> items, std::size_t width)
{
    for (const HelpItem& item : items) {
        if (item.term.empty()) {
            writeWrapped(out, item.text, 2, width);
            out << '\n';
            continue;
        }
        out << "  " << shownTerm(item.term) << '\n';
        writeWrapped(out, item.text, 6, width);
    }
}

std::string upperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "Commands (give one)" -> "COMMANDS (give one)"
std::string headingOf(const std::string& group)
{
    const std::size_t aside = std::min(group.find(" ("), group.size());
    return upperCase(group.substr(0, aside)) + group.substr(aside);
}

void writeSynopsis(std::ostream& out, std::size_t width)
{
    for (std::string_view line : synopsis())
        writeWrapped(out, std::string(kProgramName) + " " + std::string(line), 2, width, 4);
}

// ---- roff

// Text as roff reads it literally: backslashes and hyphens escaped, and
// a line never starting with a control character.
std::string roff(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    if (escaped.starts_with('.') || escaped.starts_with('\''))
        escaped.insert(0, "\\&");
    return escaped;
}

std::string bold(std::string_view text)
{
    return "\\fB" + roff(text) + "\\fR";
}

// "--profile ROW" as roff: the names bold, the value's name italic.
std::string roffLabel(const CLI::Option& option)
{
    const std::string label = labelOf(option);
    if (option.get_positional())
        return "\\fI" + roff(label) + "\\fR";
    const std::size_t space = label.rfind(' ');
    if (option.get_type_name().empty() || space == std::string::npos)
        return bold(label);
    return bold(label.substr(0, space)) + " \\fI" + roff(label.substr(space + 1)) + "\\fR";
}

void writeRoffItems(std::ostream& out, std::span<const HelpItem> items)
{
    for (const HelpItem& item : items) {
        if (item.term.empty())
            out << ".PP\n" << roff(item.text) << '\n';
        else
            out << ".TP\n" << bold(shownTerm(item.term)) << '\n' << roff(item.text) << '\n';
    }
}

}  // namespace

std::string helpText(const CLI::App& app, int width)
{
    const auto columns = static_cast<std::size_t>(width);
    std::ostringstream out;
    out << kProgramName << " - " << summary() << "\n\nUSAGE\n";
    writeSynopsis(out, columns);
    out << "\nDESCRIPTION\n";
    writeItems(out, description(), columns);
    forEachGroup(app, [&](const std::string& group, const auto& options) {
        out << headingOf(group) << '\n';
        for (const CLI::Option* option : options) {
            out << "  " << labelOf(*option) << '\n';
            writeWrapped(out, option->get_description(), 6, columns);
        }
        out << '\n';
    });
    for (const HelpSection& section : closingSections()) {
        out << section.title << '\n';
        writeItems(out, section.items, columns);
        if (!section.items.back().term.empty())
            out << '\n';
    }
    std::string text = out.str();
    text.pop_back();  // no blank line at the end
    return text;
}

std::string usageText(int width)
{
    std::ostringstream out;
    out << "usage:\n";
    writeSynopsis(out, static_cast<std::size_t>(width));
    return out.str();
}

std::string roffManualPage(const CLI::App& app, std::string_view version)
{
    std::ostringstream out;
    // No hyphenation, so that options and commands stay whole and can be
    // copied; the man macros read the register when they start.
    out << ".nr HY 0\n";
    out << ".TH " << roff(upperCase(std::string(kProgramName))) << " 1 \"\" \"QuorvinXvid " << roff(version)
        << "\" \"User Commands\"\n";
    out << ".SH NAME\n" << roff(kProgramName) << " \\- " << roff(summary()) << '\n';
    out << ".SH SYNOPSIS\n";
    for (std::string_view line : synopsis())
        out << ".SY " << roff(kProgramName) << '\n' << roff(line) << "\n.YS\n";
    out << ".SH DESCRIPTION\n";
    writeRoffItems(out, description());
    out << ".SH OPTIONS\n";
    forEachGroup(app, [&](const std::string& group, const auto& options) {
        out << ".SS " << roff(group) << '\n';
        for (const CLI::Option* option : options)
            out << ".TP\n" << roffLabel(*option) << '\n' << roff(option->get_description()) << '\n';
    });
    for (const HelpSection& section : closingSections()) {
        out << ".SH " << roff(section.title) << '\n';
        writeRoffItems(out, section.items);
    }
    return out.str();
}

}  // namespace cli
