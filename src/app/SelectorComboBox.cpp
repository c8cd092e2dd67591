/*
 * Turns user activation into changed(), and gives code a way to set the index that is followed by
 * exactly one changed().
 */
#include "app/SelectorComboBox.h"

#include <QSignalBlocker>

namespace app {

SelectorComboBox::SelectorComboBox(QWidget* parent) : DropDownList(parent)
{
    connect(this, &QComboBox::activated, this, &SelectorComboBox::changed);
}

void SelectorComboBox::setIndexNotifying(int index)
{
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    emit changed();
}

}  // namespace app
