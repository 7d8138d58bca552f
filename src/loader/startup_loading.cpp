#include "loader/startup_loading.h"

#include "loader/music_channel.h"
#include "shell/show_state.h"

void RunStartupLoading()
{
    StartMusic();
    loadingComplete = true;
}
