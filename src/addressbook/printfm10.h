// The tabular address book, format 2 "邮政": 姓名, 职务, 单位, 地址, 邮编, 电话1.
#pragma once

#include "addressbook/tabularbook.h"

class printFm10 : public TabularBookWindow {
    Q_OBJECT
public:
    printFm10();
};
