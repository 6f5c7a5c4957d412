// Closes what "RVprefix.h" opened: the entry ravlexion, behind the expression and the saving
// of the source channels. The frame ran when it gets here: result 0. An error of the
// language's (reported already) or any other failure leaves result at -1, and no exception
// leaves the entry.
    _RVcalcData->result = 0;
  } catch (...) {
  }
}
