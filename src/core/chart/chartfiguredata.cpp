/*
 * Keeps figure records as one JS array that grows lazily: appendLists only queues lists, and the
 * next records() converts them onto the array's end. Setting records discards what is queued.
 */
#include "chart/chartfiguredata.h"

#include <QJSEngine>

#include "chart/chartfigures.h"
#include "chart/chartsurface.h"

ChartFigureData::ChartFigureData(QObject* parent) : QObject(parent) {}

QJSValue ChartFigureData::records() {
  if (mRecords.isArray() && mPending.empty()) return mRecords;
  // Without an engine nothing can be converted; the lists stay queued for a later read.
  QJSEngine* engine = qjsEngine(this);
  if (!engine) return mRecords;
  if (!mRecords.isArray()) mRecords = engine->newArray();
  quint32 length = mRecords.property(QStringLiteral("length")).toUInt();
  for (const auto& list : mPending)
    for (const QVariant& record : list->figureRecords())
      mRecords.setProperty(length++, engine->toScriptValue(record));
  mPending.clear();
  return mRecords;
}

void ChartFigureData::setRecords(const QJSValue& records) {
  mPending.clear();
  mRecords = records;
  ++mSerial;
  emit recordsChanged();
}

void ChartFigureData::appendLists(ChartSurface* surface, const QVariantList& ids) {
  if (surface) {
    for (const QVariant& id : ids) {
      auto list = surface->keptList(id.toInt());
      if (list) mPending.push_back(std::move(list));
    }
  }
  // Raised even when no list was found.
  ++mSerial;
  emit recordsChanged();
}
