// Bringing a store written by an earlier release up to the current layout.
#pragma once

namespace quillon {

class Connection;

// The layout version the store records ("pragma user_version").
int storeVersion(Connection& db);

// Makes the store ready for this program, for either store of the pair:
// - a store of the current version is left untouched (nothing is written);
// - a store of an earlier version is upgraded in one transaction: every
//   question table named in a bank list (`zhang<code>`.`tkname`) gets the
//   version-2 columns and the picker indexes it lacks, and regid gets its
//   version-2 columns; then regid gets the version-3 subject columns, its
//   first row becoming the settings of the subject named in the product text
//   (also the subject chosen), and every score row is given that subject.
//   Each step looks first whether it is done already; the
//   version is written last. A question already answered wrongly (selnum >
//   rightnum: both counters start at 1, so their difference is the number of
//   wrong answers) enters the wrong-answer book; rightrun starts at 0 for all,
//   as the old stores keep no runs;
// - a store of a newer version is refused and never written.
// Throws StoreError with a message for the learner; after a failed upgrade
// the file is exactly as it was.
void upgradeStore(Connection& db);

} // namespace quillon
