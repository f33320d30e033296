#pragma once
// The cloud store on this machine: an SQLite file holding the gift codes and
// who has applied each. Every operation opens its own connection, so any
// thread may call it; a redemption is one write transaction, so the last use
// of a code goes to exactly one player.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// A calendar date, compared field by field.
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  auto operator<=>(const Date&) const = default;
};

/// "YYYY/M/D" or "YYYY-MM-DD", read as year, month, day whatever the locale;
/// empty for anything else or an impossible date.
std::optional<Date> parseDate(std::string_view text);
/// A whole number written in decimal digits with an optional sign; empty otherwise.
std::optional<long long> parseInteger(std::string_view text);
/// Codes and user ids become keys: 1 to 64 printable ASCII characters, none
/// of "/ . # $ [ ]" and no spaces.
bool validKey(std::string_view key);

struct GiftCode {
  std::string code;
  std::string fecha;  ///< last valid day as written; empty: never expires
  std::string item;   ///< "coins" grants coins; other kinds grant nothing
  std::string value;  ///< amount, as written
  std::string count;  ///< uses left, as written
};

/// A reward whose use was taken and that the game has not yet reported granted.
struct PendingGrant {
  std::string code;
  std::string item;
  long long value = 0;
  bool operator==(const PendingGrant&) const = default;
};

class CloudStore {
 public:
  enum class Outcome {
    Valid,        ///< one use taken; `item` and `value` hold the reward
    NotFound,     ///< "Codigo no valido"
    Expired,      ///< "Código no vigente"
    AlreadyUsed,  ///< "El código ya fue utilizado"
    NoneLeft,     ///< "Ya no hay codigos disponibles"
    BadRecord,    ///< a date or number of the record cannot be read
    ReadFault,    ///< the store could not be read or written; nothing changed
  };
  struct Redemption {
    Outcome outcome = Outcome::ReadFault;
    std::string item;
    long long value = 0;
    std::string message;  ///< the line shown or logged for the outcome
  };

  explicit CloudStore(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  /// Creates the file and its tables when missing. False, logged, when the
  /// file cannot be used (it is left as it was): not a database, damaged, or
  /// tables without the columns the game reads.
  bool open();
  /// Checks `code` for `user` on `today` and, when it is valid, takes one use,
  /// records the user and records the reward as owed, all in one transaction.
  Redemption redeem(std::string_view code, std::string_view user, Date today) const;
  /// The rewards owed to `user`, sorted by code; `ok` tells whether they could be read.
  std::vector<PendingGrant> pendingGrants(std::string_view user, bool* ok = nullptr) const;
  /// Marks the reward of `code` granted to `user`. False, logged, when the
  /// store cannot be written (the grant stays owed).
  bool finishGrant(std::string_view code, std::string_view user) const;

  /// Adds or replaces a code. The texts are checked first: a bad key, date or
  /// number is refused with a message in `error`.
  bool addCode(const GiftCode& code, std::string* error = nullptr) const;
  /// Every code, sorted; `ok` tells whether the store could be read.
  std::vector<GiftCode> codes(bool* ok = nullptr) const;
  /// Users who applied `code`, sorted.
  std::vector<std::string> users(std::string_view code, bool* ok = nullptr) const;

  static std::string_view message(Outcome outcome);

 private:
  std::filesystem::path file_;
};

}  // namespace shell
