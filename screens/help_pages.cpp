// The help page of every menu and the four information pages of the about menu.
#include "screens/help_pages.h"

// Laid out as text_page reads them; an empty row is written " ", since ""
// ends the page.

const char* const main_help_page[] = {
    "Main Menu Help",
    "Use the Main Menu to select one of Tallymar's functions.",
    "o The 'L' command allows you to determine the size of loan",
    "  that results from the parameters you enter.",
    "o The 'P' command allows you to compute the payment size",
    "  that results from the parameters you enter.",
    "o The 'N' command allows you to determine the number",
    "  of payments required by the parameters you enter.",
    "o The 'S' command allows you to generate, view, and save",
    "  loan payment schedules, with equity and interest totals.",
    "o The 'F' command allows you to save your loan data to a",
    "  loan profile file, or restore previously saved data.",
    " ",
    "",
};

// Const arrays have internal linkage in C++ unless declared extern first, so the header include
// must stay for loan_size_menu.cpp to link to this page. The letters P, N, I, C and S repeat keys
// of that file's command table and change with them.
const char* const loan_size_help_page[] = {
    "Loan Size Menu Help",
    "The Loan Size Menu allows you to determine the size of the",
    "loan that will result from the supplied parameters. Use the",
    " 'P', 'N', 'I', and 'C' commands to set up the loan",
    "parameters, and then the 'S' command to compute the ",
    "resulting loan size.",
    " ",
    "",
};

const char* const payment_size_help_page[] = {
    "Payment Size Menu Help",
    "The Payment Size Menu allows you to determine the size of",
    "payment that will be needed for a loan with the supplied",
    "parameters. Use the 'L', 'N', 'I', and 'C'  commands to",
    "set up the loan parameters, and then the 'S' command to",
    "compute the required payment size.",
    " ",
    "",
};

// Each row needs its own comma, because C++ joins neighbouring string literals without an error.
// Losing the comma after the last " " would merge it with "" into one " " row, and a reader
// looking for the end would run past the array.
const char* const interest_rate_help_page[] = {
    "Interest Rate Menu Help",
    "The Interest Rate Menu allows you to compute the interest",
    "rate needed for a loan with the supplied parameters. Use",
    "the 'L', 'P', 'N', and 'C' commands to set up the loan",
    "parameters and then use the 'S' command to compute the",
    "required interest rate.",
    " ",
    "",
};

// The letters match the shared loan_commands: T edits the interval, $ the extra amount and # how
// many payments apart the extra amounts fall. The " " rows in the middle only separate paragraphs;
// a "" there would cut off everything after it.
const char* const num_payments_help_page[] = {
    "Num Payments Menu Help",
    "The Num Payments Menu allows you to determine the number of",
    "payments that will be needed for a loan with the given",
    "parameters. Use the 'L', 'P', 'I' and 'C' commands to set",
    "the loan parameters, and then the 'S' command to compute",
    "the number of payments required.",
    " ",
    "The impact of variable payment periods can be examined by",
    "changing the time between payments with the 'T' command,",
    "and the impact of additional principle payments can be",
    "explored by specifying the amount and frequency of the same",
    "with the '$' and '#' commands.",
    " ",
    "",
};

// The last paragraph, on T, $ and #, repeats the one in num_payments_help_page word for word. Both
// menus open with loan_and_extra_rows, so a change to those keys or their meaning has to reach
// both pages.
const char* const schedule_help_page[] = {
    "Schedule Menu Help",
    "The Schedule Menu allows you to generate and view loan",
    "amortization schedules. These schedules have one entry per",
    " payment, listing principal, interest, total principal to",
    "date, and total interest to date. Use the 'L', 'P', 'I'",
    "and 'C' commands to set up the loan parameters, the 'S'",
    "command to set up the starting date for the payments, the",
    "'F' command to set up amortization file details, and then",
    "the 'S' command to compute and write the amortization file.",
    "The resulting file can be viewed with the 'V' command.",
    " ",
    "The impact of variable payment periods can be examined by",
    "changing the time between payments with the 'T' command,",
    "and the impact of additional principle payments can be",
    "explored by specifying the amount and frequency of the same",
    "with the '$' and '#' commands.",
    " ",
    "",
};

// Letters belong to the menu, not to the program: C clears the profile on this page but sets
// compounding periods on the solve pages, and F names the profile file here but the amortization
// file on the setup page. Rows copied from another page need their letters checked.
const char* const profile_help_page[] = {
    "Profile Menu Help",
    "The Profile Menu allows you to save or restore the",
    "current set of loan parameters. Use the 'F' command to",
    "set the name of the profile file, and then use either",
    "the 'R' command, to read a previously saved profile, or",
    "the 'W' command to write a new profile file with the",
    "current data. The 'V' command will allow you view the",
    "current data either before writing, or after reading.",
    "Finally, the 'C' command will clear the profile.",
    " ",
    "",
};

// The setup menu is not among those that share loan_commands, so its letters are free to differ: N
// is the loan's name rather than the number of payments, D a date rather than the shell, and L
// lines per page rather than the loan size.
const char* const setup_help_page[] = {
    "Setup Menu Help",
    "The Setup Menu allows you to control aspects of the",
    "amortization file's setup. Use the 'N' command to",
    "assign the loan a meaningful name, the 'F' command to",
    "assign the name of the amortization file, the 'D'",
    "command to set the date of the first payment, and the",
    "'L' command to set the number of lines per page in the",
    "generated file.",
    " ",
    "",
};

// The version is typed out by hand here and again in about_contact_page, so a new release has to
// change both strings. The 80x24 terminal named here is also the size to keep in mind when adding
// rows to a page.
const char* const about_general_page[] = {
    "General Information",
    "Tallymar v2.4c3",
    "An interactive loan calculator for the text screen",
    "Copyright (c) 2026 The Tallymar developers",
    "Made by the Tallymar project, free under the MIT licence",
    " ",
    "Given three of loan size, payment size, interest rate and",
    "number of payments, Tallymar computes the fourth. It writes",
    "amortization schedules with equity and interest totals,",
    "optionally with additional principal payments, and saves",
    "and restores a loan's parameters in profile files. It runs",
    "in any colour terminal of at least 80x24.",
    " ",
    "Thanks to everyone who tried early versions and sent in",
    "reports and ideas, and to the makers of the free tools",
    "Tallymar is built with.",
    " ",
    "",
};

// The upper-case passages are the MIT licence's own warranty and liability wording and should stay
// verbatim; the mixed-case sentences are additions around them. The backslashes only escape the
// quotes, so the "AS IS" row is 57 characters on screen, not 59. At 18 rows before the end mark
// this is the longest page here.
const char* const about_legal_page[] = {
    "Legal  Disclaimer",
    "Please read the following before you use Tallymar. By",
    "using the program you accept these terms.",
    " ",
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY",
    "KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE",
    "WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR",
    "PURPOSE AND NONINFRINGEMENT. The figures it gives are",
    "estimates: check them with your lender before you rely on",
    "them for any decision. The whole risk as to the results",
    "of the program is with you.",
    " ",
    "IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE",
    "LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER",
    "IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,",
    "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR",
    "OTHER DEALINGS IN THE SOFTWARE.",
    " ",
    "",
};

// The terms given are free use under the MIT licence with no fee. The general page names the same
// licence and the legal page carries its disclaimer, so a change of licence touches all three.
const char* const about_shareware_page[] = {
    "Shareware Agreement",
    "Tallymar is free software under the MIT licence: you may",
    "use, copy, modify, merge, publish and share it at no cost,",
    "provided the copyright notice and the licence text go with",
    "every copy. No registration fee is asked or expected.",
    " ",
    "The Tallymar Developers",
    "42 Imaginary Lane",
    "Nowhereville, Fictionshire",
    "Make-Believe Land 00000",
    " ",
    "",
};

// The developers' postal details also stand in about_shareware_page, divided there into four rows
// and here into three. A change has to be made in both by hand, as neither page takes its text
// from a common string.
const char* const about_contact_page[] = {
    "Contacting The Author",
    "Questions, bug reports and ideas for Tallymar are always",
    "welcome. Please say which version you use (Tallymar",
    "v2.4c3, shown in every menu title) and describe what you",
    "did, what you expected and what you saw.",
    " ",
    "Electronic mail: tallymar@example.org",
    " ",
    "Or write to the developers at this (made-up) address:",
    " ",
    "The Tallymar Developers",
    "42 Imaginary Lane",
    "Nowhereville, Fictionshire 00000",
    " ",
    "",
};
