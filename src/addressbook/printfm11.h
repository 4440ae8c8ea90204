// The tabular address book, format 3 "电信": 姓名, 职务, 单位, 电话1, 手机, Email.
#pragma once

#include "addressbook/tabularbook.h"

class printFm11 : public TabularBookWindow {
    Q_OBJECT
public:
    printFm11();
};
