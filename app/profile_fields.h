// Reader profile settings read from and written into the settings pages' own controls, through
// the catalogue entries their buttons run.
#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "link/codec/result.h"
#include "profiles/profile.h"

namespace orvanta::app {

// A group of settings the profiles dialog offers to save, one per page part.
struct ProfileGroup {
    const char* name;     // object-name stem: "Format" -> CheckBoxProfileFormat
    const char* caption;  // Chinese, shown through Ui::tr
    std::vector<std::string> verbs;
};
const std::vector<ProfileGroup>& profileGroups();

// The group a verb belongs to; null when none.
const ProfileGroup* groupOfVerb(const std::string& verb);

// The setting of `verb` as the controls under `root` hold it now, in the file's terms: a format
// code rather than its radio button, a read mode's name, the sound button's caption in Chinese.
// A secret input is left out and named by `secretVariable` instead ("password-env"). A value the
// verb refuses gives its message, the field named by its caption in the window's language.
link::Result<profiles::Setting> settingFromControls(const QWidget& root, const std::string& verb,
                                                    const std::string& address,
                                                    const std::string& secretVariable);

// Puts `setting`'s inputs (the verb's defaults for those it leaves out) into the controls under
// `root`. The secret stays as the page has it.
void settingIntoControls(QWidget& root, const profiles::Setting& setting);

// A refusal of a page command as the window shows it: its fields named by their captions.
QString windowRefusal(const std::string& message);

// The caption the window shows for input `input` of `verb` (its check box, its group box, else
// its group's caption), for messages that would otherwise name it as the file does.
QString settingCaption(const QWidget& root, const std::string& verb, const std::string& input);

}  // namespace orvanta::app
