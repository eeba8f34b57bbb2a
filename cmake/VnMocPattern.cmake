# What makes a file need moc: a meta-object class or namespace, or an include of moc's output.
set(VN_MOC_PATTERN "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include +[<\"][^\">]*\\.moc[\">]|#include +[<\"]moc_")
