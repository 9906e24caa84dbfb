"""Titles of the folder attributes that the client's folder list shows (the
reports program reports folders from it). gen_base.py gives each a
dictionary key of its own."""

ATTR_TEXTS = {
    "FOLDER_KEY": "Folder number",
    "FOLDER_NAME": "Folder name",
    "FOLDER_TYPE": "Folder type",
}
