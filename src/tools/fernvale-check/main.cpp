// SPDX-License-Identifier: GPL-3.0-or-later
// fernvale-check: Fernvale's check composition and envelope printing for scripts and for checking
// a printout, and the take-over of an older installation.
#include "core/platform/BuildInfo.h"
#include "core/platform/CoreDumps.h"
#include "tools/fernvale-check/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The help text, printed as it stands: main writes it whole for help, --help or -h, for a --help
// or -h anywhere after the command, and after an unknown command. It goes out through fputs or as
// a %s argument, never as a printf format, so a '%' in the text prints as it is. The raw string
// starts straight after R"( with "usage:" and ends with the newline before )", so the output ends
// in one newline. The options, defaults and exit statuses it names are what users read about each
// command, so a change to a command's behaviour needs a matching change here.
const char* const kUsage = R"(usage: fernvale-check COMMAND [OPTIONS]
       fernvale-check --version

Commands:
  compose --amount A --payee P [--memo M] --number N [--date YYYY-MM-DD] [--folder F]
      Prints the texts that Print puts into the check form window, one line per
      field: its name, a tab, its text. The fields, in order:
        check_number           the check number, empty when "Print Check No" is off
        date                   the date in the locale's short date form
        payee                  the payee
        numeric_amount         the amount in digits, e.g. 1234.50
        written_amount         the amount in words with cents and 84 asterisks
        written_amount_fitted  the same with the asterisks cut to the written amount
                               length, measured in the font of the installation's
                               prefs.dat
        written_amount_points  the size it prints in: the check text size, or a
                               smaller one (down to 6) when the words and cents
                               would not fit otherwise
        memo                   the memo (empty for none)
        font                   the font of the check texts (line 17 of prefs.dat)
        font_size              its size in points
        verification           the check verification text (when switched on)
      --amount    the amount as typed into the amount box (digits, ".", two decimals)
      --memo      omitted means no memo
      --date      the check's date; default today
      --folder    the installation folder; default this tool's own (see below)
      A refused entry prints the message Print shows ("Invalid Check Amount",
      "Invalid Company Name", "Invalid Check No", or that the written amount does
      not fit its line even in 6-point type) and exits with status 1.

  print (--printer NAME | --pdf FILE [--dpi N] [--margins-of NAME])
        [--no-record] [--include-memo] [--include-md5] [--allow-duplicate]
        [--signature A|B [--signature-password-stdin]]
        --amount A --payee P [--memo M] --number N [--date YYYY-MM-DD] [--folder F]
  print (--printer NAME | --pdf FILE [--dpi N] [--margins-of NAME]) --test
        [entry options] [--folder F]
  print (--printer NAME | --pdf FILE [--dpi N] [--margins-of NAME])
        --calibration [--folder F]
      Prints one check with the installation's alignment, fonts and options (from
      prefs.dat in the folder) through the same engine as the check form window's
      Print, and records it in the folder's legend like the window does. The
      paper, the offsets and the check's place on the sheet come from the
      [Printing] section of Fernvale.ini in the folder (OffsetXmm, OffsetYmm,
      Paper = Letter|Legal|A4, CheckPosition = Top|Middle|Bottom; by default 0, 0,
      Letter, Top).
      --printer       a print queue by name; a queue that is not there, does not
                      accept jobs or refuses the job is an error
      --pdf           a PDF file instead, on the paper of Fernvale.ini with a
                      quarter-inch edge. A check's top is the top of the
                      printable area, so a PDF puts it where a printer with a
                      quarter-inch edge does
      --dpi           the PDF's resolution, 72 to 2400; default 600
      --margins-of    the PDF takes the printable area this print queue gives
                      the paper, so the check lands where that printer puts it
      --no-record     a plain print of the check: the legend is left alone, and
                      a number it already holds is printed without asking
      --test          the window's test print: the check with its fields' boxes
                      outlined, rulers in inches and millimetres and "TEST - NOT
                      A CHECK" across it; sample entries (and a sample
                      address for the layout's address items) unless entry
                      options are given; never recorded
      --calibration   the calibration page: crosses at known distances from the
                      paper's edges, to measure the offsets; never recorded
      --include-memo  the legend line carries the memo ("Include memo in legend")
      --include-md5   the legend line carries the verification text
      --allow-duplicate  print a check number that the legend or the archive
                      already holds; without it such a check is refused with
                      "Check number N was already used on DATE for PAYEE."
      --signature     prints signature A (SigEnc.bmp) or B (SigEnc2.bmp) of the
                      folder at its place, as "Load Signature" puts it on the
                      check; needs "Use Signature" in the folder's check form.
                      The password is asked at the terminal, or read from the
                      first line of standard input with
                      --signature-password-stdin; never from the command line
      The entry options are those of compose. The check is recorded only after the
      print queue took it; when the legend cannot be read nothing is printed. Exit
      status: 0 printed (and recorded), 1 refused or not printed (nothing is
      recorded then), 2 bad options, 3 printed but the legend could not be saved.

  reprint --number N [--as M] [--date YYYY-MM-DD]
          (--printer NAME | --pdf FILE [--dpi N] [--margins-of NAME])
          [--include-memo] [--include-md5]
          [--allow-duplicate] [--signature A|B [--signature-password-stdin]]
          [--folder F]
      Prints check N of the legend again, with its amount, payee and memo, as
      the legend's "Reprint..." does. Without --as nothing usable came out: it
      prints as the same check and its row stays one row (--date gives it a new
      date, and so a new verification number). With --as the check is spoiled:
      its row is voided as "Void check" does and it prints as check M, with a
      row of its own (M is refused when the legend or the archive holds it,
      unless --allow-duplicate). --include-memo and --include-md5 tell what the
      row's description holds, as for print. Exit status as for print.

  print-batch FILE.csv (--printer NAME | --pdf FILE [--dpi N] [--margins-of NAME])
        [--allow-duplicate] [--include-memo] [--include-md5] [--three-per-sheet]
        [--folder F]
      Prints a list of checks, one CSV record each (RFC 4180, UTF-8) in the
      columns amount, payee, memo, number, date. A first record naming the
      columns ("amount", "payee", ...) may give them in another order.
        amount  digits with "." and at most two decimals, e.g. 1234.50
        payee   required, at most 40 characters
        memo    optional
        number  the check number; empty takes the next number in sequence
        date    YYYY-MM-DD; empty is today
      The whole list is checked first, each check composed and refused exactly
      as print would; one bad line prints nothing. Then each check prints, with
      the placement of Fernvale.ini, one page per check, and is recorded in
      turn. On a printer each sheet is a job of its own, recorded once the
      queue took it, and the batch stops at the first failure with a report of
      what printed and what did not; a PDF is one file, and the checks are
      recorded once it is written.
      --three-per-sheet  check stock of three a sheet: the first sheet from the
                      CheckPosition of Fernvale.ini down (a partly used sheet),
                      every later sheet top, middle and bottom
      Exit status: 0 all printed and recorded, 1 refused or stopped, 2 bad
      options, 3 printed but the legend could not be saved.

  recover [--record | --drop] [--folder F]
      Lists the checks that a Fernvale process handed to the printer and never
      recorded in the legend (it was killed, or the legend could not be saved,
      in between); print and print-batch name them too.
      --record  records them in the legend (a check recorded meanwhile is not
                recorded twice)
      --drop    forgets them: they never came out of the printer
      Exit status: 0 nothing waiting, or all recorded or forgotten; 1 checks
      are waiting (listed), or the legend could not be read or saved; 2 bad
      options.

  export --format csv|qif [--archive] [--encoding utf-8|utf-8-bom|cp1252]
         [--raw] [--payee TEXT] [--memo TEXT] [--from YYYY-MM-DD]
         [--to YYYY-MM-DD] [--numbers FROM-TO] [--amounts FROM-TO]
         [--output FILE] [--folder F]
      Writes the legend (and with --archive the archive first) for a
      spreadsheet or a personal-finance program; blank rows are left out.
        csv   RFC 4180 with a header: number, date (YYYY-MM-DD), amount ("."
              and two decimals), payee, memo, verification, archived (yes/no)
        qif   !Type:Bank with D (mm/dd/yyyy), T, N, P, M and ^ per line
      --output    the file to write (replaced whole); default standard output
      --encoding  default utf-8, for programs; utf-8-bom starts the file with a
                  byte order mark, so that spreadsheets read it as UTF-8 (CSV
                  only); cp1252 for older programs
      --raw       writes text as it is. Without it a CSV text field that a
                  spreadsheet would take for a formula (starting with =, +, -,
                  @, tab or carriage return, and not a plain number) starts
                  with ' so that it stays text
      --payee, --memo  only lines whose payee or memo holds the text (any
                  case); --from, --to only lines dated in the range (both
                  included); --numbers only checks numbered in the range;
                  --amounts only amounts of that size, sign ignored (100-200
                  finds a check of -150.00). A range is FROM-TO, FROM-, -TO
                  or one value
      A date or amount that does not read is exported as written and named on
      standard error.

  positive-pay [--account NUMBER] [--from YYYY-MM-DD] [--to YYYY-MM-DD]
               [--header] [--encoding utf-8|utf-8-bom|cp1252] [--raw]
               [--output FILE] [--folder F]
      Writes the positive pay issue file a bank takes: one CSV record per check
      written from --from to --to (both included), in the columns account
      number, check number, issue date (MM/DD/YYYY), amount, payee and a void
      flag ("V" for a voided check). Without dates: every check not yet sent,
      post-dated ones included. The checks written count as sent, and with the
      account number and the dates they are remembered in Fernvale.ini, so later
      runs may leave them out. Checks not yet sent that the dates leave out are
      named on standard error, as is a check whose date or amount does not read.
      --header adds a first record naming the columns. --encoding and --raw are
      those of export; with utf-8-bom (to look at in a spreadsheet, not for the
      bank) an account number of digits is written as text, '000123, so that
      its leading zeros stay.

  report [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--account NUMBER]
         [--pdf FILE [--dpi N] [--margins-of QUEUE] | --printer NAME]
         [--font-size 8|10|12] [--folder F]
      The register report of a range of days (default this month so far):
      the legend's and the archive's lines in date order with a running
      balance, the opening and closing balances, the totals of checks,
      deposits and withdrawals and the voided checks, under a header with the
      account (default the one positive-pay remembers) and the range, with
      page numbers. Printed to the PDF file or the printer, or without either
      written as text to standard output. A line whose date or amount does not
      read is left out and named on standard error.

  reconcile STATEMENT [--mapping NAME] [--apply [--add-unmatched]]
            [--report FILE] [--folder F]
      Reconciles the register with a bank statement: an OFX or QFX file (told
      by its content) or a CSV file read with a mapping kept in Fernvale.ini.
      Statement lines are matched to the legend's and the archive's lines: a
      check by its number and amount, other lines by amount and date (a check
      from its date up to 90 days later, a deposit or withdrawal from 5 days
      before its date to 15 days after); a line that fits several is listed,
      never guessed. Prints the statement's ending balance against the
      register's cleared balance (the archive and the rows ticked in the X
      column), the matched lines, checks cleared for another amount, the
      statement lines that are not in the register, and what is outstanding
      with its age in days.
      --mapping   the CSV mapping of that name: a section [Statement Mapping
                  NAME] with DateColumn, DateFormat (default MM/DD/YYYY),
                  AmountColumn or DebitColumn and CreditColumn, and optionally
                  CheckNumberColumn, DescriptionColumn, BalanceColumn and
                  HeaderLines (default 1); a column is a number from 1 or the
                  title in the header line
      --apply     ticks the X column of the matched rows, as one change of the
                  legend; a row ticked already is not ticked again
      --add-unmatched  with --apply, records each statement line that is not
                  in the register as a ticked row: its check number, or D or W
      --report    writes the report to FILE instead of standard output
      Exit status: 0 the balance agrees with the bank's (or the statement gives
      none), 1 it does not, 2 bad options, a statement, legend or archive that
      cannot be read, or a legend that cannot be saved.

  verify --payee P --amount A --date TEXT [--pattern PAT] [--unabridged]
         [--signature] [--passphrase-stdin] [--product-key K] [--user U]
         [--expect TEXT] [--folder F]
      Prints, on one line, the check verification text that Print puts on a check
      with these entries and options.
      --amount    the numeric amount as printed, e.g. 12.00
      --date      the date text exactly as printed
      --pattern   the verification pattern; default the installation's
      --unabridged, --signature   the check form's "Unabridged" and "Use Signature"
      --passphrase-stdin  read the passphrase from the first line of standard input
                  instead of the installation's program
      --product-key, --user  this computer's key and this account's name unless
                  given; '' means none, to verify a check printed elsewhere
      --expect    exit with status 0 when the text matches; when it does not,
                  say "does not match" on standard error with the expected and
                  the computed text, and exit with status 1
      --folder    the installation folder; default this tool's own (see below)
      Errors (no stored passphrase, bad options) exit with status 2.

  convert --from OLD_FOLDER [--folder F]
      Takes over an older installation in OLD_FOLDER, as Prefs > Convert check
      alignment does: its prefs.dat, converted to the current layout, replaces the
      installation's, and each of addr.dat, alegend.dat, com.dat, legend.dat,
      rtn.dat, sgrid.dat with sgridc.dat, SigEnc.bmp and SigEnc2.bmp that both
      folders hold replaces the installation's copy. Prints one line for prefs.dat
      and one for each of these files saying what happened to it.
      --from      the older installation's folder; the installation's own folder,
                  however its path is written, is refused
      --folder    the installation folder; default this tool's own (see below)
      Run it while Fernvale is not running on that installation: Fernvale saves
      its legend when it ends, over the one taken over. Exit status: 0 taken over,
      1 refused or prefs.dat not taken over (nothing changed), 2 bad options, 3
      prefs.dat taken over but some files could not be (they are as they were).

  envelope (--printer NAME | --pdf FILE [--dpi N]) [--size 9.5|6.5] [--centre N]
           [--landscape | --portrait] [--folder F]
           (--address N | --return | --lines LINE...)
      Prints one envelope through the same layout and engine as the envelope
      window's Print: the first four lines of the address, in Arial 14 point,
      centred on the centre, at tops 213, 235, 257 and 279 (page pixels, 96 to
      the inch); or the return address in Arial 10 point at the top of the page.
      --address   the N-th address of addr.dat marked with "$", counting from 1
      --return    the return address, the first four lines of rtn.dat
      --lines     the address itself: every argument after --lines is one line,
                  so it comes last
      --size      9.5 for a 4.125 x 9.5 envelope (default, centre 460) or 6.5
                  for a 3.625 x 6.5 envelope (centre 338)
      --centre    the horizontal centre of the address block in page pixels,
                  instead of the size's default
      --landscape, --portrait  the orientation; default the installation's
                  envelope orientation (line 20 of prefs.dat)
      --printer, --pdf, --dpi  as for print
      Exit status: 0 printed, 1 not printed (no address, an unreadable file,
      a printer that is not there), 2 bad options.

  signature make PICTURE FILE [--threshold PERCENT] [--width PIXELS] [--replace]
                 [--format 2|1] [--password-stdin] [--folder F]
      Makes a signature file that "Load Signature" opens: reads a scan or photo
      of a signature (PNG, JPEG, BMP, TIFF, ...), puts it on white, and writes
      it encrypted under a password, in signature format 2: an Argon2id key
      (64 MiB, 3 passes, a random salt) and XChaCha20-Poly1305, so a wrong
      password or a changed file is refused. Name FILE SigEnc.bmp (signature
      A) or SigEnc2.bmp (signature B) in the installation folder. The picture
      prints at 96 pixels per inch: 240 pixels wide is 2.5 inches on the check.
      --threshold  pixels at least this light (1 to 100 percent) become white,
                   so a scan's grey paper prints as nothing
      --width      scales the picture to this many pixels wide (1 to 4096)
      --replace    writes over an existing FILE; without it FILE must be new
      --format 1   writes the original format instead, for installations of
                   Fernvale that read no other; it gives way to a guessed
                   password far sooner
      --password-stdin  the password is the first line of standard input;
                   otherwise it is asked twice at the terminal, not echoed
      Exit status: 0 written, 2 refused or failed (the old FILE stays as it was).

  signature check FILE [--password-stdin] [--folder F]
      Tells whether the password opens the signature file, its format (1, the
      original, or 2) and what picture it holds. A file that the password
      opens but whose picture is cut short or damaged is "the file is damaged;
      make it again": Load Signature and print --signature refuse it too, and
      nothing is printed. Exit status: 0 it opens, 1 it does not (a wrong
      password, a damaged file, or in format 2 a file changed since it was
      made), 2 errors (no such file, a file too large, a refused format 2
      header, no password).

  Format 1 signature files use the key suffix of the installation's
  Fernvale.ini (section [Signature], key KeySuffix), or the built-in default
  without one; format 2 files use the password alone.

  layout list
      Lists the check papers found, one a line: its title, a tab, its check
      positions (";" between them, "-" for one check a sheet), a tab, its file.
      They are GnuCash check format files (.chk), looked for in Fernvale's own
      papers installed with it, ~/.local/share/fernvale/checks,
      /usr/share/gnucash/checks and ~/.local/share/gnucash/checks. A file that
      cannot be read is named on standard error with its line.

  layout import FILE.chk [--position NAME] [--margins-of QUEUE] [--folder F]
      Sets the installation's check layout from a check paper: each field that
      the file places prints with its lower-left corner on the file's
      coordinates (points from the top left of the page, after its Rotation and
      Translation), in the file's font where it is installed; the written amount
      length takes the width of its item. Rotation 0 prints portrait, -90
      landscape; 180 and 90 print the same with the sheet put in turned round.
      The position and the checks' spacing go into Fernvale.ini's [Printing]
      (CheckPosition, CheckPitchPt); the offsets and the paper stay. TEXT and
      ADDRESS items print too, in their own fonts, the last line's lower-left
      corner on the item's coordinates: the text, and the payee's entry of
      addr.dat (none without an entry); they go into [CheckItems], replacing
      the paper imported before. Fields the file does not place keep their
      place, and every item that does not print as the file says (a second
      copy on a stub, a right alignment, a split) is named on a "note:" line.
      FILE may also be the file name or title of a paper that layout list
      shows.
      --position    the check position by its name in the file; default the first
      --margins-of  the fields start at the top of the printable area of this
                    print queue; default a quarter inch below the paper's edge,
                    as --pdf prints
      Exit status: 0 imported, 1 not (nothing changed), 2 bad options.

  layout export FILE.chk [--title TEXT] [--margins-of QUEUE] [--replace]
                [--folder F]
      Writes the installation's check layout as a check format file that
      GnuCash reads and layout import reads back to the same layout: the check
      number (when printed), date, payee, both amounts, memo and signature (when
      used) at their lower-left corners, the fixed texts and the address as
      TEXT and ADDRESS items with their fonts, the font, a landscape layout as
      Rotation -90, and the check position's spacing. The verification number
      has no item in the format and is left out, and so are the offsets.
      --title       the title the file shows; default "Fernvale check layout"
      --replace     writes over an existing FILE
      --margins-of  as for import
      Exit status: 0 written, 1 not, 2 bad options.

  help, --help, -h
      Prints this text.

The installation folder holds the data files that the program uses (prefs.dat,
the legend, ...). This tool's own is the folder of the program beside it; for an
installed Fernvale, the per-user copy in ~/.local/share/fernvale/ that the
program runs from once it has started there.
)";

} // namespace

// Picks a command by the first argument and hands the arguments after it to that command's run
// function, whose return value becomes the exit status. Help and --version are answered before
// anything else, core dumps are then switched off, and only then is a command run. Status 2 is
// used here for a missing or unknown command, matching "2 bad options" in the help text.
int main(int argc, char* argv[]) {
    // Only argv[1] is tested here, and the comparison is exact and case-sensitive, so "HELP" or
    // "--Help" fall through to the unknown-command message. With no argument at all argc is 1, and
    // the short-circuit keeps argv[1] from being read.
    if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 ||
        std::strcmp(argv[1], "-h") == 0) {
        // With no command the usage is an error report: it goes to standard error and the status
        // is 2, so a script that forgot the command fails. An explicit request goes to standard
        // output with status 0. For example, "fernvale-check" alone gives stderr and 2, while
        // "fernvale-check help" gives stdout and 0.
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    // --version counts only as the first argument, and any arguments after it are ignored. It is
    // answered before core dumps are switched off, since it reads nothing secret.
    if (std::strcmp(argv[1], "--version") == 0) {
        // kVersion is printed with a %.*s precision taken from its size, so its characters need no
        // terminating null and nothing past its end is read. The size is cast to int because a *
        // precision takes an int.
        std::printf("fernvale-check %.*s\n", static_cast<int>(fernvale::kVersion.size()), fernvale::kVersion.data());
        return 0;
    }
    // Commands read signature passwords, decrypt signatures and read the installation's
    // passphrase: a crash of any of them leaves no core file.
    if (const fernvale::Status forbidden = fernvale::forbidCoreDumps(); !forbidden)
        std::fprintf(stderr, "fernvale-check: core dumps stay possible: %s\n", forbidden.error().detail.c_str());
    // From here on argv[1] is the command and args holds only what follows it. For example,
    // "fernvale-check verify --payee X" gives the command "verify" and the args {"--payee", "X"}.
    // For signature and layout the subcommand (make, check; list, import, export) is therefore the
    // first element of args.
    const std::string command = argv[1];
    // The vector is built from the pointer range argv + 2 up to argv + argc. This range is empty
    // when the command stands alone, because argc is then 2.
    std::vector<std::string> args(argv + 2, argv + argc);
    // Any element equal to --help or -h stops the run before the command starts, even when it
    // stands where an option's value belongs. For example, "verify --payee -h" prints the help
    // instead of verifying a payee named "-h". No command's own parser ever sees these two words.
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            // The answer is the whole usage text on standard output, not just the section of the
            // command that was given. The status is 0, as for "fernvale-check help".
            std::fputs(kUsage, stdout);
            return 0;
        }
    // Each command is a plain string comparison, tried in turn, and the first match returns.
    // Compose, print, reprint, print-batch, report, envelope, signature and layout also receive
    // the raw argc and argv alongside args. Verify, convert, export, recover, positive-pay and
    // reconcile receive args alone.
    if (command == "compose")
        return fernvale::tool::runCompose(argc, argv, args);
    if (command == "print")
        return fernvale::tool::runPrint(argc, argv, args);
    if (command == "reprint")
        return fernvale::tool::runReprint(argc, argv, args);
    // runVerify parses args itself and returns 0 when the text was printed (and matched --expect
    // if given), 1 on a mismatch, and 2 on bad options or an unreadable passphrase. main passes
    // that value straight through as the exit status.
    if (command == "verify")
        return fernvale::tool::runVerify(args);
    if (command == "convert")
        return fernvale::tool::runConvert(args);
    if (command == "export")
        return fernvale::tool::runExport(args);
    if (command == "recover")
        return fernvale::tool::runRecover(args);
    if (command == "positive-pay")
        return fernvale::tool::runPositivePay(args);
    // The command name "print-batch" is tested only after "print". Because the comparison is for
    // the whole string, "print" does not catch "print-batch", so the order of these tests does not
    // change which command runs.
    if (command == "print-batch")
        return fernvale::tool::runPrintBatch(argc, argv, args);
    if (command == "report")
        return fernvale::tool::runReport(argc, argv, args);
    if (command == "envelope")
        return fernvale::tool::runEnvelope(argc, argv, args);
    // Signature and layout are dispatched as single commands. Their subcommand is left as the
    // first element of args for the run function to tell apart.
    if (command == "signature")
        return fernvale::tool::runSignature(argc, argv, args);
    if (command == "layout")
        return fernvale::tool::runLayout(argc, argv, args);
    if (command == "reconcile")
        return fernvale::tool::runReconcile(args);
    // A command that matched none of the names above is reported on standard error, quoted as
    // typed, followed by a blank line and the full usage text. The usage is a %s argument, so it
    // is copied without being read as a format.
    std::fprintf(stderr, "fernvale-check: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    // The status is the same as for a missing command and for the commands' own bad options, as
    // the help text lists it.
    return 2;
}
