// Settings read from the environment, with built-in defaults.
#pragma once

#include <QString>

namespace quillon {

// The password of both stores: QUILLON_DB_PASSWORD, or the built-in value.
// Never logged or shown.
QString databasePassword();

// The key of the question and explanation codec: QUILLON_TEXT_KEY, or the
// built-in value joined from four pieces. Throws StoreError with a message for
// the learner when the variable is set but is not 62 distinct letters and digits.
QString textKey();

// The web search service that takes a query under path /s and key wd:
// QUILLON_SEARCH_ADDRESS (scheme and host, such as "https://www.baidu.com"),
// or that built-in value.
QString searchAddress();

// True for a key of 62 characters in which every ASCII letter and digit stands once.
bool isValidTextKey(const QString& key);

// The alphabet of the six vendor texts of the settings row. It is part of the
// stored format, not a setting.
extern const char* const kVendorAlphabet;

} // namespace quillon
