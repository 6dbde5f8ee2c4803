#pragma once
// The two schedulers of a Linux desktop, of which scheduler() uses the user's systemd
// manager where it answers and the crontab elsewhere, and both for the tasks they hold.

#include "platform/scheduler.hpp"

namespace platform {

/// The user's crontab: a line per task.
DailyScheduler& cron_scheduler();
/// The user's systemd manager: a timer and its service per task, under the user's config folder.
DailyScheduler& systemd_scheduler();
/// True when the user's systemd manager answers (systemctl --user).
bool user_manager_answers();

}  // namespace platform
