#ifndef OWNERSETTINGS_H
#define OWNERSETTINGS_H

#include <QObject>
#include <QString>

// Groups of the application's settings store that hold credentials (saved accounts keep password
// digests, which log in like passwords): every write leaves the store file owner-only (0600) in
// an owner-only folder (0700), created so before anything is written to it. GUI thread only.
class OwnerOnlySettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString fileName READ fileName CONSTANT)

 public:
  explicit OwnerOnlySettings(QObject* parent = nullptr);

  // The store file of the application's settings.
  QString fileName() const;

  // Returns the text stored at group/key, or defaultValue when there is none.
  Q_INVOKABLE QString value(const QString& group, const QString& key,
                            const QString& defaultValue = QString()) const;
  // Stores text at group/key and writes the store out. Returns true iff it was written and the
  // file and its folder are owner-only.
  Q_INVOKABLE bool setValue(const QString& group, const QString& key, const QString& text);
};

#endif  // OWNERSETTINGS_H
