// GTK host (in progress)
