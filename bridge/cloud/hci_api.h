/* The entry points of the cloud handwriting recognition library and its result record, shared by
 * the adapter and the test library. The vendor describes the record with 32-bit offsets; here it
 * has its natural layout, so it holds real pointers on a 64-bit build. */
#ifndef KV_BRIDGE_CLOUD_HCI_API_H
#define KV_BRIDGE_CLOUD_HCI_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int HCI_UPDATE_STATE;

typedef struct hci_hwr_item {
    int32_t reserved;
    uint16_t* text; /* the candidate's UTF-16 units, no terminator */
    uint32_t length;
} hci_hwr_item;

typedef struct hci_hwr_result {
    int32_t reserved;
    hci_hwr_item* items;
    uint32_t count;
} hci_hwr_result;

/* The start-up block given to hci_init: the application key, zero-terminated and zero-padded,
 * then a little-endian int. */
enum { HCI_CONFIG_KEY_SIZE = 256, HCI_CONFIG_SIZE = 260 };

/* hci_hwr_recog answers this when the requested recognition mode is refused. */
enum { HCI_ERR_MODE_REFUSED = 2 };

typedef int (*hci_init_fn)(const char* host, int port, const void* config, const char* data_folder,
                           int, int);
typedef int (*hci_free_fn)(void);
typedef int (*hci_session_start_fn)(int* session);
typedef int (*hci_session_stop_fn)(int session);
typedef int (*hci_hwr_recog_fn)(int session, int mode, short* points, unsigned int bytes,
                                hci_hwr_result** result);
typedef int (*hci_hwr_release_fn)(hci_hwr_result** result);
typedef int (*hci_hwr_config_fn)(int session, void* resource, int, int width, int, int value);
typedef int (*hci_hwr_confirm_fn)(int session, const unsigned short* text, unsigned int length);
typedef void (*hci_update_notification_fn)(HCI_UPDATE_STATE state);
typedef int (*hci_update_fn)(hci_update_notification_fn notification);

#ifdef __cplusplus
}
#endif

#endif
