#pragma once
// curl's results in the codes of the internet layer.
#include <curl/curl.h>

// The command that a login failure answered.
enum class FtpCommand { None, User, Pass, Other };

// lastReply: the server's last reply code, 0 when there was none.
int InternetCodeForCurl(CURLcode result, FtpCommand lastCommand, long lastReply);
