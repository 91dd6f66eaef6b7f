/*
 * Moves the notes out to a package file and back in, each way as one straight sequence that stops
 * at the first failing step and returns the text to show. An export goes from the store's array
 * through the encoder to an atomic write. An import goes from a checked read through the decoder
 * to a backup and then the replacement in the store. Usage is reported only after success, so
 * cancelled and failed attempts send nothing.
 */
#include "DataTransfer.h"

#include "NotesStore.h"
#include "files/RegularFile.h"
#include "platform/FileChooser.h"
#include "records/DataPackage.h"
#include "telemetry/UsageEvents.h"

#include <QDate>
#include <QDir>

namespace {

const QString PackageFilter = QStringLiteral("JSON 数据包 (*.json)");

} // namespace

DataTransfer::DataTransfer(NotesStore &notes, UsageEventHook &usageEvents)
    : m_notes(notes)
    , m_usageEvents(usageEvents)
{ }

QString DataTransfer::exportData(FileChooser &chooser)
{
    // On 10 June 2024 the suggested file is Quillet待办-2024-06-10.json in the home folder.
    const QString startPath = QDir::homePath() + QStringLiteral("/Quillet待办-")
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".json");
    const QString path = chooser.saveFileName(QStringLiteral("导出数据"), startPath, PackageFilter);
    if (path.isEmpty())
        return QStringLiteral("已取消导出");
    // Encodes the array in memory, not notes.json, so the package also holds changes whose write
    // to disk failed.
    if (!writeFileAtomically(
            path, DataPackage::encode(m_notes.notes()), nullptr, WriteSync::ToDisk, FileAccess::UserDefault))
        return QStringLiteral("导出失败");
    m_usageEvents.report(
        {QStringLiteral("data_exported"), UsageEventType::FeatureClick, QStringLiteral("data"), {}, 0});
    return QStringLiteral("数据导出成功");
}

QString DataTransfer::importData(FileChooser &chooser)
{
    const QString path = chooser.openFileName(QStringLiteral("导入数据"), QDir::homePath(), PackageFilter);
    if (path.isEmpty())
        return QStringLiteral("已取消导入");
    const RegularFile::Content content = RegularFile::read(path);
    switch (content.failure) {
    case RegularFile::Failure::None:
        break;
    case RegularFile::Failure::NotRegular:
        return QStringLiteral("导入失败：所选的不是普通文件");
    case RegularFile::Failure::TooLarge:
        return QStringLiteral("导入失败：数据包超过 %1 MB").arg(RegularFile::SizeLimit / (1024 * 1024));
    case RegularFile::Failure::Missing:
    case RegularFile::Failure::Unreadable:
        return QStringLiteral("导入失败");
    }
    const std::optional<QJsonArray> notes = DataPackage::decode(content.bytes);
    // Tests whether decoding succeeded, not whether it found notes: an empty array would pass and
    // replace every note with none.
    if (!notes)
        return QStringLiteral("数据包格式不正确");
    // A wrong package must be undoable: without a copy of the notes it replaces, no import.
    if (m_notes.keepBeforeImport().isEmpty() || !m_notes.replaceAll(*notes))
        return QStringLiteral("导入失败");
    m_usageEvents.report({QStringLiteral("data_imported"),
                          UsageEventType::FeatureClick,
                          QStringLiteral("data"),
                          {{QStringLiteral("noteCount"), static_cast<int>(notes->size())}},
                          0});
    return QStringLiteral("数据导入成功");
}
