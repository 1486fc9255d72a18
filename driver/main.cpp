// lumavo: the player. Reads "lumavo.klx" from the current directory and plays the show.

#include "archive/data_archive.h"
#include "images/mul_table.h"
#include "platform/message_box.h"

int main() {
  if (!dataArchive.Mount("lumavo.klx")) {
    ShowMessageBox("Data file is Missing!", "'Lumavo.Klx'");
    return 0;
  }
  BuildMulTable();
  return 0;
}
