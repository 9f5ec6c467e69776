// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/OfxStatement.h"

#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <libofx/libofx.h>
#include <mutex>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace fernvale {

namespace {

struct Collected {
    Statement statement;
    bool sawStatement{false};
    // What libofx reported, to hold against what the file holds.
    std::size_t reported{0};
    std::size_t amounts{0};
    std::size_t postingDates{0};
    std::size_t checkNumbers{0};
    std::size_t bankIds{0};
    std::size_t skipped{0}; // transactions past kMaxStatementTransactions
};

// libofx turns a date without a time into 10:59 UTC of that day and a time with a zone into its
// UTC instant, so the day in UTC is the day the file gives (banks post at midday or midnight).
Date dayOf(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    return Date{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

Cents centsOf(double amount) {
    return Cents{static_cast<std::int64_t>(std::llround(amount * 100.0))};
}

// libofx hands out UTF-8 when it could convert the file's character set, else the file's bytes.
std::string textOf(const char* text) {
    const std::string raw(text, strnlen(text, 4096));
    return fitsCp1252(raw) ? utf8ToCp1252(raw) : raw;
}

int onTransaction(const OfxTransactionData data, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    ++collected.reported;
    collected.amounts += data.amount_valid ? 1 : 0;
    collected.postingDates += data.date_posted_valid ? 1 : 0;
    collected.checkNumbers += data.check_number_valid ? 1 : 0;
    collected.bankIds += data.fi_id_valid ? 1 : 0;
    if (!data.amount_valid || !data.date_posted_valid)
        return 0;
    if (collected.statement.transactions.size() >= kMaxStatementTransactions) {
        ++collected.skipped;
        return 0;
    }
    StatementTransaction transaction;
    transaction.date = dayOf(data.date_posted);
    transaction.amount = centsOf(data.amount);
    if (data.check_number_valid)
        transaction.checkNumber = parseStatementCheckNumber(data.check_number);
    std::string description = data.name_valid ? textOf(data.name) : std::string();
    if (data.memo_valid) {
        const std::string memo = textOf(data.memo);
        if (!memo.empty() && memo != description) {
            if (!description.empty())
                description += " - ";
            description += memo;
        }
    }
    transaction.description = std::move(description);
    if (data.fi_id_valid)
        transaction.bankId = textOf(data.fi_id);
    collected.statement.transactions.push_back(std::move(transaction));
    return 0;
}

int onStatement(const OfxStatementData data, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    collected.sawStatement = true;
    if (data.ledger_balance_valid) {
        collected.statement.endingBalance = centsOf(data.ledger_balance);
        if (data.ledger_balance_date_valid)
            collected.statement.endingBalanceDate = dayOf(data.ledger_balance_date);
        else if (data.date_end_valid)
            collected.statement.endingBalanceDate = dayOf(data.date_end);
    }
    return 0;
}

// libofx's message switches are process-wide, and so is this lock around a read.
std::mutex& libofxLock() {
    static std::mutex lock;
    return lock;
}

// libofx is loaded for the first statement read, not with the program: with the SGML parser it
// brings, linking it added a twentieth to the work of every start of the window.
constexpr const char* kLibofx = "libofx.so.7";

struct Libofx {
    decltype(&::libofx_get_new_context) newContext = nullptr;
    decltype(&::libofx_free_context) freeContext = nullptr;
    decltype(&::libofx_proc_file) readFile = nullptr;
    decltype(&::ofx_set_transaction_cb) onTransaction = nullptr;
    decltype(&::ofx_set_statement_cb) onStatement = nullptr;
    // The switches of its messages to standard output and error.
    std::vector<int*> messageSwitches;
};

// The library's functions, or why they could not be loaded.
const Result<Libofx>& libofx() {
    static const Result<Libofx> kLoaded = []() -> Result<Libofx> {
        void* library = ::dlopen(kLibofx, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return makeError(ErrorCode::Unavailable, std::string(kLibofx) + ": " + ::dlerror());
        Libofx functions;
        bool found = true;
        const auto bind = [library, &found](auto& symbol, const char* name) {
            symbol = reinterpret_cast<std::remove_reference_t<decltype(symbol)>>(::dlsym(library, name));
            found = found && symbol != nullptr;
        };
        bind(functions.newContext, "libofx_get_new_context");
        bind(functions.freeContext, "libofx_free_context");
        bind(functions.readFile, "libofx_proc_file");
        bind(functions.onTransaction, "ofx_set_transaction_cb");
        bind(functions.onStatement, "ofx_set_statement_cb");
        for (const char* name :
             {"ofx_PARSER_msg", "ofx_DEBUG_msg", "ofx_DEBUG1_msg", "ofx_DEBUG2_msg", "ofx_DEBUG3_msg", "ofx_DEBUG4_msg",
              "ofx_DEBUG5_msg", "ofx_STATUS_msg", "ofx_INFO_msg", "ofx_WARNING_msg", "ofx_ERROR_msg"}) {
            int* messageSwitch = nullptr;
            bind(messageSwitch, name);
            functions.messageSwitches.push_back(messageSwitch);
        }
        if (!found)
            return makeError(ErrorCode::Unavailable, std::string(kLibofx) + " lacks a function Fernvale uses");
        return functions;
    }();
    return kLoaded;
}

// The bytes already read, in a private temporary file for libofx to read: the file it parses is
// the one that was bounded, whatever happens to the user's file meanwhile.
class TemporaryCopy {
public:
    explicit TemporaryCopy(std::string_view bytes) {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "fernvale-statement-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            m_error = std::strerror(errno);
            return;
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n <= 0) {
                m_error = n < 0 ? std::strerror(errno) : "nothing was written";
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        const bool closed = ::close(fd) == 0;
        if (!closed && m_error.empty())
            m_error = std::strerror(errno);
        m_path = pattern;
        m_ok = closed && written == bytes.size();
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy() {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    bool isReady() const { return m_ok; }
    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }

private:
    std::string m_path;
    std::string m_error;
    bool m_ok{false};
};

// How often an element opens in the file, in any letter case ("<STMTTRN>", "<stmttrn>").
std::size_t countElements(std::string_view bytes, std::string_view element) {
    std::size_t count = 0;
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
        const std::string_view rest = bytes.substr(at + 1);
        if (rest.size() <= element.size() || rest[element.size()] != '>')
            continue;
        bool same = true;
        for (std::size_t i = 0; i < element.size() && same; ++i)
            same = (rest[i] >= 'a' && rest[i] <= 'z' ? static_cast<char>(rest[i] - 'a' + 'A') : rest[i]) == element[i];
        count += same ? 1 : 0;
    }
    return count;
}

} // namespace

bool looksLikeOfx(std::string_view firstBytes) {
    return firstBytes.find("OFXHEADER") != std::string_view::npos ||
           firstBytes.find("<OFX>") != std::string_view::npos || firstBytes.find("<ofx>") != std::string_view::npos;
}

Result<Statement> readOfxStatement(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path, kMaxStatementBytes);
    if (!bytes) {
        if (bytes.error().code == ErrorCode::TooLarge)
            return makeError(ErrorCode::TooLarge, "the statement is larger than a bank statement can be");
        return bytes.error();
    }
    if (!looksLikeOfx(std::string_view(*bytes).substr(0, 4096)))
        return makeError(ErrorCode::Malformed, "the file is not an OFX statement");

    const TemporaryCopy copy(*bytes);
    if (!copy.isReady()) {
        std::string detail = "the statement could not be copied for reading: ";
        detail += copy.error();
        return makeError(ErrorCode::WriteFailed, std::move(detail));
    }
    const Result<Libofx>& library = libofx();
    if (!library)
        return makeError(ErrorCode::Unavailable, "OFX statements cannot be read: " + library.error().detail);
    Collected collected;
    {
        const std::lock_guard<std::mutex> guard(libofxLock());
        // libofx writes its parser's chatter to standard output and error unless told not to.
        for (int* messageSwitch : library->messageSwitches)
            *messageSwitch = 0;
        LibofxContextPtr context = library->newContext();
        if (context == nullptr)
            return makeError(ErrorCode::Unavailable, "libofx could not start");
        library->onTransaction(context, onTransaction, &collected);
        library->onStatement(context, onStatement, &collected);
        (void)library->readFile(context, copy.path().c_str(), AUTODETECT);
        (void)library->freeContext(context);
    }
    if (!collected.sawStatement && collected.statement.transactions.empty())
        return makeError(ErrorCode::Malformed, "libofx found no statement in the file");
    // libofx goes on quietly past what it cannot read (and past a temporary file of its own that it
    // could not write whole): a statement missing a line, an amount or a check number would tick
    // the wrong rows or too few, so what it reports must be all the file holds.
    if (countElements(*bytes, "/OFX") == 0)
        return makeError(ErrorCode::Malformed, "the statement is cut short: it does not end with </OFX>");
    const struct {
        const char* element;
        std::size_t reported;
    } counts[] = {{"STMTTRN", collected.reported},
                  {"TRNAMT", collected.amounts},
                  {"DTPOSTED", collected.postingDates},
                  {"CHECKNUM", collected.checkNumbers},
                  {"FITID", collected.bankIds}};
    for (const auto& count : counts) {
        const std::size_t inFile = countElements(*bytes, count.element);
        if (count.reported == inFile)
            continue;
        std::string detail = "libofx read ";
        detail += std::to_string(count.reported);
        detail += " of the ";
        detail += std::to_string(inFile);
        detail += " <";
        detail += count.element;
        detail += "> elements in the file";
        return makeError(ErrorCode::Malformed, std::move(detail));
    }
    if (countElements(*bytes, "LEDGERBAL") > 0 && !collected.statement.endingBalance)
        return makeError(ErrorCode::Malformed, "libofx did not read the statement's ending balance");
    if (collected.skipped > 0)
        return makeError(ErrorCode::TooLarge, "the statement holds more transactions than a bank statement can");
    return std::move(collected.statement);
}

} // namespace fernvale
