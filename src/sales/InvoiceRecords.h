#pragma once
// An invoice with its items and the firm's own record, read through the thread's file
// managers for what is made of the invoice outside the program (its electronic form, the
// e-mail to the customer).

#include "dict/Dictionary.h"
#include "dict/Record.h"

#include <QString>
#include <vector>

namespace tvx::sales {

class InvoiceRecords {
public:
    // Copies the invoice in `invoice` (a FAK_DAT record) and reads its items (POL:KOD =
    // FAK:CISLO, in key order), the company record (the first record of TARVENIX) and the
    // customer's e-mail address (ADR:E_MAIL of the address card named as the invoice's customer;
    // empty when there is none or the address book cannot be read). The files' positions and
    // buffers are left as they were, so a list or form that shows the invoice is not disturbed.
    // Returns an empty text, or one Czech sentence saying what could not be read.
    QString read(const dict::Record& invoice);

    dict::Record invoice() const { return view(dict::FileId::FAK_DAT, Invoice_); }
    dict::Record company() const { return view(dict::FileId::TARVENIX, Company_); }
    std::vector<dict::Record> items() const;
    const QString& customerEmail() const { return CustomerEmail_; }

    // Filled by the caller instead of read() (tests, or records already in hand).
    void setInvoice(const dict::Record& r) { Invoice_ = bytesOf(r); }
    void setCompany(const dict::Record& r) { Company_ = bytesOf(r); }
    void addItem(const dict::Record& r) { Items_.push_back(bytesOf(r)); }
    void setCustomerEmail(const QString& address) { CustomerEmail_ = address; }

private:
    static std::vector<char> bytesOf(const dict::Record& r);
    static dict::Record view(dict::FileId id, const std::vector<char>& bytes);

    std::vector<char> Invoice_, Company_;
    std::vector<std::vector<char>> Items_;
    QString CustomerEmail_;
};

} // namespace tvx::sales
