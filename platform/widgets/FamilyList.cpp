// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FamilyList.h"

#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QListView>

namespace Zandrel {

void AddFamilies(QComboBox* list, const QStringList& families)
{
    if (auto* view = qobject_cast<QListView*>(list->view()))
        view->setUniformItemSizes(true);
    for (const QString& family : families) {
        list->addItem(family);
        // A symbol font would draw its own name as symbols.
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            continue;
        QFont preview = list->font();
        preview.setFamily(family);
        list->setItemData(list->count() - 1, preview, Qt::FontRole);
    }
}

} // namespace Zandrel
