// Which item of a view has the focus, told to a screen reader in the order a reader can
// follow. The toolkit tells a reader that a widget has the focus only after the widget has
// handled its focus-in: a view makes its first item current on the way in, and a reader, told
// of the view afterwards, reads the view and never the item the arrows move from.
#pragma once

class QAbstractItemView;

namespace figcalc::ui {

// Tells a reader which item of `view` has the focus, once the toolkit has told it of the view
// itself; nothing if the view has lost the focus or has no current item by then.
void TellCurrentItemAfterFocus(QAbstractItemView* view);

}  // namespace figcalc::ui
