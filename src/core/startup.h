// What the program reads once per run before the main board first shows.
#pragma once

#include <QString>

namespace quillon {

struct SessionState;

// The studio name that marks an installation of our own; any other studio
// text makes the installation rebranded.
extern const char* const kBuiltInStudio;

// The line stored when the splash screen loads and shown on the bank choice.
extern const char* const kMotto;

// Opens the score store and its settings rows, reads the subjects, the
// eleven colours and the six vendor texts into the session, makes the subject
// chosen last the current one with its exam times, closes the store again and
// applies the product and studio rules. Throws StoreError when the store
// or the settings row cannot be read; the session is then left unchanged.
void LoadStartupSettings(SessionState& state);

// Makes `code` the current subject when the pair holds it, else the first
// subject it holds; with no subject named in the settings rows the product
// text's subject stays.
void ApplySubjectChoice(SessionState& state, const QString& code);

// The learner chose subject `code` on the main board: it is remembered in the
// score store, and its name and exam times become the session's. Throws
// StoreError when the store cannot be read or written; the session is then
// left unchanged.
void SelectSubject(SessionState& state, const QString& code);

// Splits the product text at "," into productParts, subjectName and subjectCode.
void ApplyProductText(SessionState& state, const QString& productText);
// The studio text equal to the built-in name is its own title; any other text
// is a 9-character name and a 2-character code followed by the title.
void ApplyStudioText(SessionState& state, const QString& studioText);

} // namespace quillon
