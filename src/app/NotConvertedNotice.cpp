// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NotConvertedNotice.h"

namespace {

struct FailureKind {
    OSErr code;
    const char *aboutSource; // when the failure concerned the source itself
    const char *aboutOutput; // when it concerned the output file or its folder
};

// Export failures are recorded against the output, so the kinds that speak of the movie's
// content read the same either way.
constexpr FailureKind kFailureKinds[] = {
    {invalidMovie, "このプログラムで開ける動画ファイルではありません。",
     "このプログラムで開ける動画ファイルではありません。"},
    {notAFileErr, "フォルダーが指定されました。動画ファイルではありません。",
     "保存先の名前がフォルダーとして使われています。"},
    {fnfErr, "ファイルが見つかりません。", "保存先が見つかりません。"},
    // The folder, or an older output that may not be replaced: the reason after it says which.
    {permErr, "ファイルを読む権限がありません。", "保存先に書き込む権限がありません。"},
    {dirNFErr, "ファイルのあるフォルダーが見つかりません。",
     "保存先のフォルダーが見つかりません。"},
    {dskFulErr, "ディスクの空き容量が足りません。", "ディスクの空き容量が足りません。"},
    {cannotExportErr, "変換できる映像も音声も入っていません。",
     "変換できる映像も音声も入っていません。"},
    {eofErr, "ファイルが途中で切れています。", "ファイルが途中で切れています。"},
    // The picture size: as stored in the settings, or as the exporter cannot take it.
    {paramErr, "設定に保存されている動画の大きさが使えません。",
     "設定された動画の大きさでは変換できません。"},
    {specialFileErr,
     "FIFO・ソケット・デバイスなどの特殊なファイルが指定されました。動画ファイルではありません。",
     "保存先の名前がFIFO・ソケット・デバイスなどの特殊なファイルとして使われています。"},
    {fsDataTooBigErr, "ファイルが、このファイルシステムか制限で扱える大きさを超えています。",
     "保存するファイルが、保存先のファイルシステムか制限で許される大きさを超えます。"},
    {linkLoopErr, "シンボリックリンクが循環しているか、たどる数が多すぎます。",
     "保存先のパスのシンボリックリンクが循環しているか、たどる数が多すぎます。"},
};

constexpr char kUnknownCause[] = "変換中に問題が起きました。";

const char *PlainCause(const veltrano::platform::MovieReport &report) {
    const bool aboutSource = !report.fileNamed || report.failedPath == report.namedPath;
    for (const FailureKind &kind : kFailureKinds) {
        if (kind.code == report.failureCode)
            return aboutSource ? kind.aboutSource : kind.aboutOutput;
    }
    return kUnknownCause;
}

} // namespace

std::string DescribeNotConverted(const veltrano::platform::MovieReport &report) {
    const std::string &source = report.fileNamed ? report.namedPath : report.failedPath;
    std::string text = "次のファイルは変換されませんでした。\n" + source + "\n\n";
    if (report.failureReason.empty())
        return text + kUnknownCause;
    return text + PlainCause(report) + "\n\n" + report.failureReason;
}
