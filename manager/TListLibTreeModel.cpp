/*
 * Fixes the base model's constructor arguments for the picker, with one translated text.
 */
#include "manager/TListLibTreeModel.h"

#include <QCoreApplication>

namespace UiStavik {

TListLibTreeModel::TListLibTreeModel(QObject* parent)
    : CListTreeModelBase(true, QCoreApplication::translate("WCwListLib", "List all libs"), parent) {}

}  // namespace UiStavik
