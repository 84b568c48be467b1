// The documents the picture questions of the shipped 经济法基础 bank show.
// Every party, bank, account and amount is made up. The questions that use
// these pictures depend on the figures drawn here: change them together.
#pragma once

#include <QImage>

namespace quillon::media {

QImage cheque();         // the front of a 转账支票
QImage acceptanceBill(); // the front of a 银行承兑汇票
QImage endorsements();   // the back of a bill with three endorsements
QImage iitRates();       // the 综合所得 individual income tax rate table
QImage payslip();        // a January payslip with the withheld tax left open
QImage contract();       // an excerpt of a labour contract with a probation clause

} // namespace quillon::media
